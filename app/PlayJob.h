// The play job: starts the game headless on the engine's frame loop and runs a script of player
// actions against it (PlayScript, ScriptRunner). Its outputs go to one folder: the song the audio
// mixer played (song.wav), the screen log (screens.log) and the call logs of the ad and analytics
// SDK stand-ins (ads.jsonl, analytics.jsonl). It ends with one summary line on stdout.
#pragma once

#include <cstdint>
#include <filesystem>

namespace app {

class Terminal;

struct PlayOptions {
    // Empty: the packaged default script.
    std::filesystem::path script;
    uint64_t seed = 1;
    // Empty: the packaged ad-network profile / remote values.
    std::filesystem::path ads;
    std::filesystem::path remoteConfig;
    std::filesystem::path out = "play-out";
};

// The packaged default script.
std::filesystem::path DefaultScriptPath();

// Throws UsageError for a script, profile or values file that is missing or does not read, and
// std::runtime_error when the output folder cannot be written. A line that cannot be carried out
// ends the run with a ScriptError naming it; the outputs written until then are kept, complete.
int RunPlayJob(const PlayOptions& options, Terminal& terminal);

} // namespace app
