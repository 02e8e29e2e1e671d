// The mix job: renders a level's song with characters joining and leaving at given times, through
// the level's sound-track manager, into a 48 kHz stereo 16-bit WAV file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

struct MixOptions {
    std::string level;
    // "TIME:CHARACTER", seconds of game time.
    std::vector<std::string> add;
    std::vector<std::string> remove;
    double seconds = 30;
    std::string out = "mix.wav";
    // Draws a progress bar on the progress stream while rendering.
    bool progress = true;
};

// Prints one line per start report (time, slot, character) on `report`. Throws
// std::runtime_error naming what is missing for an unknown level or character, a mode that names
// no manager, or a malformed TIME:CHARACTER.
int RunMixJob(const MixOptions& options, std::ostream& report, std::ostream& progress);

} // namespace app
