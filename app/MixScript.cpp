/*
 * Turns time-ordered joins and leaves into play script lines whose actions land on chosen frames.
 * GenerateMixScript walks the events once with a frame cursor and a table of who holds which slot,
 * works out where each event would fall, and then has Builder number and store the waits, taps and
 * drags. Cursor and table change only as lines are emitted, so a skipped event leaves nothing but
 * its warning.
 */
#include "MixScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ScriptRunner.h"

namespace app {

// Landing frames are computed from this count, so a runner with another drag length must stop the
// build rather than shift the drops.
static_assert(kDragLineFrames == ScriptRunner::DragFrames + 2, "a drag: the finger down, its moves, the finger up");

namespace {

class Builder {
public:
    Builder(double frameStep) : frameStep_(frameStep) { script_.source = "mix"; }

    // Zero or fewer frames emit nothing, so back-to-back actions get no wait line. The text rounds
    // the seconds; the field keeps them in full.
    void Wait(int64_t frames) {
        if (frames <= 0) return;
        ScriptLine line;
        line.action = ScriptAction::Wait;
        line.seconds = static_cast<double>(frames) * frameStep_;
        line.text = fmt::format("wait {:g}", line.seconds);
        Add(std::move(line));
    }
    void Tap(const std::string& path) {
        ScriptLine line;
        line.action = ScriptAction::Tap;
        line.object = ParseObjectPath(path);
        line.text = "tap " + path;
        Add(std::move(line));
    }
    void Drag(const std::string& path, const std::string& onto) {
        ScriptLine line;
        line.action = ScriptAction::Drag;
        line.object = ParseObjectPath(path);
        line.target = ParseObjectPath(onto);
        line.text = "drag " + path + " onto " + onto;
        Add(std::move(line));
    }
    Script Take() { return std::move(script_); }

private:
    void Add(ScriptLine line) {
        line.number = static_cast<int>(script_.lines.size()) + 1;
        script_.lines.push_back(std::move(line));
    }

    double frameStep_;
    Script script_;
};

} // namespace

MixScript GenerateMixScript(const std::vector<MixEvent>& events, const MixStage& stage, double seconds, double frameStep) {
    MixScript mix;
    mix.leadFrames = kDragLineFrames - 1;
    // At least one frame, however short the mix; 30 s at 1/60 s gives 1800, so end is 1811.
    mix.mixFrames = std::max<int64_t>(1, std::llround(seconds / frameStep));
    const int64_t end = mix.leadFrames + mix.mixFrames;  // the first frame after the mix
    Builder builder(frameStep);
    int64_t cursor = 0;                                                  // the script's frames so far
    std::vector<std::string> onSlot(static_cast<size_t>(std::max(0, stage.slots)));  // by slot, from 0

    // The frame an action of `frames` frames that should act on frame `at` starts on, and the frame it acts on.
    auto place = [&](int64_t from, int frames, int64_t at) {
        // An action that would start before `from` slides later instead of overlapping: two adds
        // at time 0 take frames 0 to 11 and 12 to 23, so the second lands 0.2 s late.
        int64_t start = std::max(from, at - (frames - 1));
        return std::pair{start, start + frames - 1};
    };
    for (const auto& e : events) {
        const char* option = e.add ? "--add" : "--remove";
        const int64_t at = mix.leadFrames + std::llround(e.time / frameStep);
        auto seat = std::find(onSlot.begin(), onSlot.end(), e.character);
        std::optional<int> leaving;
        if (seat != onSlot.end()) leaving = static_cast<int>(seat - onSlot.begin());
        if (!e.add && !leaving) {
            mix.warnings.push_back(fmt::format("--remove {}: {} is not on the stage then", e.text, e.character));
            continue;
        }
        // A character added again leaves its slot just before it lands afresh.
        int64_t tapStart = 0, after = cursor;
        if (leaving) {
            // Re-added at 2 s with 1/60 s frames, at is 131: the tap takes frames 118 and 119, the
            // drag 120 to 131.
            auto [start, acts] = place(cursor, kTapLineFrames, e.add ? at - kDragLineFrames : at);
            tapStart = start;
            after = acts + 1;
        }
        std::optional<int> slot;
        int64_t dragStart = 0, lands = after - 1;
        if (e.add) {
            // The slot being left counts as free, so a re-add finds a place even on a full stage.
            for (int s = 0; s < static_cast<int>(onSlot.size()) && !slot; ++s)
                if (onSlot[static_cast<size_t>(s)].empty() || (leaving && *leaving == s)) slot = s;
            if (!slot) {
                mix.warnings.push_back(fmt::format("--add {}: every one of the {} slots is taken then; {} stays off the stage", e.text,
                                                   stage.slots, e.character));
                continue;
            }
            auto [start, acts] = place(after, kDragLineFrames, at);
            dragStart = start;
            lands = acts;
        }
        // Tested before anything is emitted, so a re-add that lands too late loses its tap too and
        // the character keeps its slot.
        if (lands >= end) {
            mix.warnings.push_back(fmt::format("{} {}: the stage takes it only at {:.3f} s, after the end of the mix; it is left out", option,
                                               e.text, static_cast<double>(lands - mix.leadFrames) * frameStep));
            continue;
        }
        if (leaving) {
            builder.Wait(tapStart - cursor);
            builder.Tap(stage.slotPath(*leaving + 1));
            cursor = tapStart + kTapLineFrames;
            onSlot[static_cast<size_t>(*leaving)].clear();
        }
        if (e.add) {
            builder.Wait(dragStart - cursor);
            builder.Drag(stage.itemPath(e.character), stage.slotPath(*slot + 1));
            cursor = dragStart + kDragLineFrames;
            onSlot[static_cast<size_t>(*slot)] = e.character;
        }
    }
    // Emitted actions land before end, so cursor never passes it and the lines total exactly end
    // frames.
    builder.Wait(end - cursor);
    mix.script = builder.Take();
    return mix;
}

} // namespace app
