#include <CLI/CLI.hpp>

#include <iostream>

#include "MixJob.h"
#include "Player.h"

int main(int argc, char** argv) {
    CLI::App cli{"groovlin: plays the Groovlin music game in the headless engine.\n"
                 "Without a subcommand it loads the player records, runs a few frames and saves them."};
    app::PlayerOptions options;
    options.dataDir = app::DefaultDataDir();
    cli.add_option("--data-dir", options.dataDir,
                   "Persistent data folder: the preference database and the player records")
        ->capture_default_str();
    app::MixOptions mix;
    auto* mixCommand = cli.add_subcommand("mix", "Renders a level's song with characters joining at given times into a WAV file");
    mixCommand->add_option("--level", mix.level, "Level id of the level table")->required();
    mixCommand->add_option("--add", mix.add, "TIME:CHARACTER: the character joins the stage at TIME seconds")->required();
    mixCommand->add_option("--remove", mix.remove, "TIME:CHARACTER: the character leaves the stage at TIME seconds");
    mixCommand->add_option("--seconds", mix.seconds, "Seconds of game time to render")->capture_default_str();
    mixCommand->add_option("--out", mix.out, "WAV file to write (48 kHz, stereo, 16-bit)")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    try {
        app::Player player(options);
        player.Start();
        if (*mixCommand) return app::RunMixJob(mix, std::cout, std::cerr);
        return player.RunRecordsJob(std::cout);
    } catch (const std::exception& e) {
        std::cerr << "groovlin: " << e.what() << "\n";
        return 1;
    }
}
