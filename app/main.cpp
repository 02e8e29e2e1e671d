#include <CLI/CLI.hpp>

#include <iostream>

#include "Player.h"

int main(int argc, char** argv) {
    CLI::App cli{"groovlin: plays the Groovlin music game in the headless engine.\n"
                 "Without a subcommand it loads the player records, runs a few frames and saves them."};
    app::PlayerOptions options;
    options.dataDir = app::DefaultDataDir();
    cli.add_option("--data-dir", options.dataDir,
                   "Persistent data folder: the preference database and the player records")
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    try {
        app::Player player(options);
        player.Start();
        return player.RunRecordsJob(std::cout);
    } catch (const std::exception& e) {
        std::cerr << "groovlin: " << e.what() << "\n";
        return 1;
    }
}
