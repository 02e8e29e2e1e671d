/*
 * Turns the command line into one job of the player and its result into the exit status. CLI11
 * fills the option structs while parsing, so a command line that does not parse never starts the
 * player. After that a Terminal is built from the quiet flag and the state of stderr, a Player is
 * constructed and started, and the job of the chosen subcommand runs while that player is in
 * scope. Standard exceptions from the player or a job end as one diagnostic line and an exit code.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <iostream>

#include "CharactersJob.h"
#include "ExitCodes.h"
#include "KitLog.h"
#include "LevelsJob.h"
#include "MixJob.h"
#include "PlayJob.h"
#include "PlayScript.h"
#include "Player.h"
#include "RecordsJob.h"
#include "Terminal.h"

#ifndef GROOVLIN_VERSION
#error "GROOVLIN_VERSION is set by the build from the project's version"
#endif

namespace {

// The log's file name and the status numbers are formatted in from the constants themselves, so
// the help follows them when they change; the placeholders are filled in the order of the
// arguments.
const std::string kFooter = fmt::format(
    "Reports go to stdout, diagnostics to stderr; the progress bar shows only when stderr is a terminal.\n"
    "The data folder holds the preference database and {}, the kit's log of the last run.\n"
    "\n"
    "Exit status:\n"
    "  {}  done\n"
    "  {}  the run failed: an output or the data folder could not be written, another player holds the data\n"
    "     folder, the player records could not be saved, the tables could not be read, a line of the play\n"
    "     script could not be carried out\n"
    "  {}  the command line was wrong: an unknown option, level or character, a bad time or length, a play\n"
    "     script, ad profile or remote values file that is missing or does not read",
    app::KitLog::FileName, static_cast<int>(app::ExitOk), static_cast<int>(app::ExitFailed), static_cast<int>(app::ExitUsage));

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"groovlin " GROOVLIN_VERSION ": plays the Groovlin music game in the headless engine.\n"
                 "Without a subcommand it loads the player records, runs a few frames and saves them."};
    cli.footer(kFooter);
    cli.set_version_flag("--version", "groovlin " GROOVLIN_VERSION);
    // Replaces CLI11's own error text so that parse errors start with the same prefix as the
    // diagnostics below.
    cli.failure_message([](const CLI::App*, const CLI::Error& e) {
        return fmt::format("groovlin: {}\nRun groovlin --help for the options.\n", e.what());
    });
    // The player's own options may follow the subcommand too.
    cli.fallthrough();
    app::PlayerOptions options;
    // Has to be set before the option is added: capture_default_str takes the value of that moment
    // for the help text.
    options.dataDir = app::DefaultDataDir();
    bool quiet = false;
    cli.add_option("--data-dir", options.dataDir, "Persistent data folder: the preference database, the player records and the log")
        ->capture_default_str();
    cli.add_flag("-v,--verbose", options.verbose, "Show the kit's log lines on stderr as well");
    // Ends up in the terminal's settings, not in PlayerOptions.
    cli.add_flag("-q,--quiet", quiet, "No reports and no progress bar; errors and warnings still show");

    app::MixOptions mix;
    auto* mixCommand = cli.add_subcommand("mix", "Renders a level's song into a WAV file: plays the game's stage, dragging characters on and off at given times");
    mixCommand->add_option("--level", mix.level, "Level id of the level table (see `groovlin levels`)")->required();
    mixCommand->add_option("--add", mix.add, "TIME:CHARACTER: a character of the level's tray joins the stage at TIME seconds, from the stage's opening (see `groovlin characters`)")
        ->required();
    mixCommand->add_option("--remove", mix.remove, "TIME:CHARACTER: the character leaves the stage at TIME seconds");
    mixCommand->add_option("--seconds", mix.seconds, fmt::format("Seconds to render, at most {}", app::kMaxMixSeconds))
        ->capture_default_str();
    mixCommand->add_option("--out", mix.out, "WAV file to write (48 kHz, stereo, 16-bit); replaced only once it is complete")
        ->capture_default_str();
    app::PlayOptions play;
    auto* playCommand = cli.add_subcommand("play", "Plays the game headless from a script of player actions, writing the song, the screen log and the SDK logs");
    playCommand->add_option("--script", play.script, "Script of player actions (default: the packaged " +
                                                         app::DefaultScriptPath().filename().string() + ")");
    playCommand->add_option("--seed", play.seed, "Seed of the engine's random source, which the SDK stand-ins draw from")->capture_default_str();
    playCommand->add_option("--ads", play.ads, "Ad-network profile (JSON) in place of the packaged Sdk/AdNetworkProfile.json");
    playCommand->add_option("--remote-config", play.remoteConfig, "Remote values (JSON) in place of the packaged Sdk/RemoteValues.json");
    playCommand->add_option("--out", play.out, "Output folder: song.wav, screens.log, ads.jsonl, analytics.jsonl (each replaced once complete)")
        ->capture_default_str();
    playCommand->footer(app::kScriptFormatHelp);
    auto* levelsCommand = cli.add_subcommand("levels", "Lists the levels: id, name, beat, sound-track mode and what unlocks them");
    auto* charactersCommand = cli.add_subcommand("characters", "Lists the characters: id, levels, clip and whether they start locked");
    // None or one: without a subcommand the records job at the end runs, and two are a parse
    // error.
    cli.require_subcommand(0, 1);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here as well, as parse errors with code 0; exit prints
        // the text that belongs to the error and returns its code. CLI11's other codes are folded
        // into ExitUsage.
        int code = cli.exit(e);
        return code == 0 ? app::ExitOk : app::ExitUsage;
    }

    app::TerminalSettings settings;
    settings.quiet = quiet;
    settings.progress = app::IsTerminal(STDERR_FILENO);
    settings.color = app::ColorAllowed(STDERR_FILENO);
    // Declared outside the try block so that the handlers can still write through it after the
    // player is destroyed.
    app::Terminal terminal(std::cout, std::cerr, settings);
    try {
        app::Player player(options, terminal);
        player.Start();
        // A subcommand converts to true when it was on the command line, and at most one can be.
        if (*mixCommand) return app::RunMixJob(mix, terminal);
        if (*playCommand) return app::RunPlayJob(play, terminal);
        if (*levelsCommand) return app::RunLevelsJob(terminal);
        if (*charactersCommand) return app::RunCharactersJob(terminal);
        return app::RunRecordsJob(terminal);
    } catch (const app::UsageError& e) {
        // A mistake in the arguments that shows only after parsing gives the same status as a
        // parse error.
        terminal.Diagnostic(fmt::format("groovlin: {}", e.what()));
        return app::ExitUsage;
    } catch (const std::exception& e) {
        terminal.Diagnostic(fmt::format("groovlin: {}", e.what()));
        return app::ExitFailed;
    }
}
