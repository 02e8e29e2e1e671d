// The mix job: renders a level's song with characters joining and leaving at given times into a
// 48 kHz stereo 16-bit WAV file, by playing the game's own stage through a play script it generates
// (MixScript) on a fresh game of its own. It reports each start of a character's loop at the sample
// where it sounds in the file, and ends with a summary: when each character joined, left or was
// still waiting, the restarts, and the peak level of the mix.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

class Terminal;

struct MixOptions {
    std::string level;
    // "TIME:CHARACTER", seconds of game time from the mix's time 0, when the stage takes drops.
    std::vector<std::string> add;
    std::vector<std::string> remove;
    double seconds = 30;
    std::filesystem::path out = "mix.wav";
};

// The longest mix the job renders: one hour, some 700 MB of WAV.
constexpr double kMaxMixSeconds = 3600;

// Throws UsageError for a bad TIME:CHARACTER, a time outside the mix, a length out of range, an
// unknown level or character or an added character that is not in the level's tray (naming the
// valid ones), and std::runtime_error when the output cannot be written or the game does not bring
// the level's stage up. The target is replaced only by a complete file.
int RunMixJob(const MixOptions& options, Terminal& terminal);

} // namespace app
