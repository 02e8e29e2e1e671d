// The play script that `groovlin mix` runs on the stage: from its --add and --remove times, drags of
// the characters' tray items onto free slots and taps on their slots, which take them off, each
// timed to land on the frame of its time, with waits between them and to the end of the mix.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlayScript.h"

namespace app {

struct MixEvent {
    double time = 0;  // seconds from the mix's time 0
    bool add = true;
    std::string character;
    std::string text;  // "TIME:CHARACTER" as given, for messages
};

// The stage as the script reaches it: the name paths of a character's tray item and of a slot.
struct MixStage {
    int slots = 0;
    std::function<std::string(const std::string& character)> itemPath;
    // `slot` counts from 1, as the stage names them.
    std::function<std::string(int slot)> slotPath;
};

struct MixScript {
    Script script;
    // Frames the script runs before the mix's time 0: a drag begun when the script starts lets go
    // at time 0.
    int64_t leadFrames = 0;
    // Frames from time 0 to the end of the script, which is the end of the mix.
    int64_t mixFrames = 0;
    // What the mix will not do as asked ("--remove 2:keys: keys is not on the stage then").
    std::vector<std::string> warnings;
};

// Frames a line takes in the ScriptRunner, and the one of them in which it acts: a drag lets go in
// its last frame, a tap lifts its finger in its last.
inline constexpr int kDragLineFrames = 12;
inline constexpr int kTapLineFrames = 2;

// `events` in time order. An --add of a character on the stage taps it off and drags it on afresh; a
// drag goes to the free slot with the lowest number. An action that would land after the end of
// the mix, or finds no free slot, is left out with a warning.
MixScript GenerateMixScript(const std::vector<MixEvent>& events, const MixStage& stage, double seconds, double frameStep);

} // namespace app
