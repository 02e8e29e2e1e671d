// The script a mix runs on the stage: which lines, and on which frame each drag lets go and each tap
// lifts its finger, counted from the mix's time 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MixScript.h"

namespace {

using app::MixEvent;
using app::ScriptAction;

// The tests run at 60 frames a second, so a time of 0.9 s is frame 54.
constexpr double kStep = 1.0 / 60.0;

// A stage with short readable paths, so that the expected lines show which character and slot were
// chosen; the slots in them count from 1.
app::MixStage Stage(int slots) {
    app::MixStage stage;
    stage.slots = slots;
    stage.itemPath = [](const std::string& character) { return "Tray/" + character; };
    stage.slotPath = [](int slot) { return "Slots/Slot" + std::to_string(slot); };
    return stage;
}

// "drag Tray/keys onto Slots/Slot1 @180": each action with the mix frame it acts on.
std::vector<std::string> Acts(const app::MixScript& mix) {
    std::vector<std::string> acts;
    // The clock starts before the mix so that frame 0 is the mix's time 0. With a lead of 11 and a
    // drag of 12 frames, a drag on the first line acts on -11 + 12 - 1 = 0 and the next line
    // starts on frame 1.
    int64_t frame = -mix.leadFrames;
    for (const auto& line : mix.script.lines) {
        if (line.action == ScriptAction::Wait) {
            // Rounded, since the step has no exact binary value and a quotient just under a whole
            // number would lose a frame if cut off.
            frame += std::llround(line.seconds / kStep);
            continue;
        }
        const int frames = line.action == ScriptAction::Drag ? app::kDragLineFrames : app::kTapLineFrames;
        // The finger lifts on the last frame the line takes, hence the - 1.
        acts.push_back(line.text + " @" + std::to_string(frame + frames - 1));
        frame += frames;
    }
    // Where the clock stands after the last line; in each case below it equals mixFrames, so the
    // script neither stops short nor runs over.
    acts.push_back("end @" + std::to_string(frame));
    return acts;
}

TEST(MixScript, EachActionLandsOnTheFrameOfItsTimeOrAsSoonAfterAsTheOnesBeforeAllow) {
    struct Case {
        const char* name;
        std::vector<MixEvent> events;
        int slots;
        double seconds;
        int64_t mixFrames;  // the mix's length in frames of 1/60 s
        std::vector<std::string> acts;
        std::vector<std::string> warnings;
    };
    // An event is its time, whether the character is added, the character, and the option text
    // that warnings quote. Drags take 12 frames each, so three due at frame 60 let go on 60, 72
    // and 84. In the last case the second of two due at frame 54 would land on 66, which is the
    // 1.100 s of its warning.
    const std::vector<Case> cases = {
        {"a drag lets go at its time, a tap lifts at its time",
         {{0, true, "bassist", "0:bassist"}, {2, false, "bassist", "2:bassist"}, {3, true, "keys", "3:keys"}},
         8,
         5,
         300,
         {"drag Tray/bassist onto Slots/Slot1 @0", "tap Slots/Slot1 @120", "drag Tray/keys onto Slots/Slot1 @180", "end @300"},
         {}},
        {"drags at one time follow each other onto the lowest free slots",
         {{1, true, "drummer", "1:drummer"}, {1, true, "keys", "1:keys"}, {1, true, "lead", "1:lead"}},
         8,
         2,
         120,
         {"drag Tray/drummer onto Slots/Slot1 @60", "drag Tray/keys onto Slots/Slot2 @72", "drag Tray/lead onto Slots/Slot3 @84", "end @120"},
         {}},
        {"a character added again is tapped off just before it lands afresh, on the slot it left",
         {{0, true, "drummer", "0:drummer"}, {0, true, "keys", "0:keys"}, {4, true, "drummer", "4:drummer"}},
         8,
         5,
         300,
         {"drag Tray/drummer onto Slots/Slot1 @0", "drag Tray/keys onto Slots/Slot2 @12", "tap Slots/Slot1 @228",
          "drag Tray/drummer onto Slots/Slot1 @240", "end @300"},
         {}},
        {"what is not on the stage, finds no slot or would land after the end is left out",
         {{0, false, "lead", "0:lead"}, {0, true, "drummer", "0:drummer"}, {0.5, true, "keys", "0.5:keys"},
          {0.9, true, "lead", "0.9:lead"}, {0.95, false, "drummer", "0.95:drummer"}},
         1,
         1,
         60,
         {"drag Tray/drummer onto Slots/Slot1 @0", "tap Slots/Slot1 @57", "end @60"},
         {"--remove 0:lead: lead is not on the stage then",
          "--add 0.5:keys: every one of the 1 slots is taken then; keys stays off the stage",
          "--add 0.9:lead: every one of the 1 slots is taken then; lead stays off the stage"}},
        {"a drop pushed past the end is left out",
         {{0.9, true, "drummer", "0.9:drummer"}, {0.9, true, "keys", "0.9:keys"}},
         8,
         1,
         60,
         {"drag Tray/drummer onto Slots/Slot1 @54", "end @60"},
         {"--add 0.9:keys: the stage takes it only at 1.100 s, after the end of the mix; it is left out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mix = app::GenerateMixScript(c.events, Stage(c.slots), c.seconds, kStep);
        // The first drag starts 11 frames before time 0, so it lets go on frame 0.
        EXPECT_EQ(mix.leadFrames, 11);
        EXPECT_EQ(mix.mixFrames, c.mixFrames);
        EXPECT_EQ(Acts(mix), c.acts);
        EXPECT_EQ(mix.warnings, c.warnings);
        // Lines are numbered from 1 without gaps, also when events were left out, since a failing
        // run names its line by number.
        for (size_t i = 0; i < mix.script.lines.size(); ++i) EXPECT_EQ(mix.script.lines[i].number, static_cast<int>(i) + 1);
    }
}

} // namespace
