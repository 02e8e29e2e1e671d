/*
 * Runs custom timeline tracks on a real director and checks what they do to the bound component,
 * the game's time scale or the director's own time. A test adds a track with clips to the
 * fixture's asset, sets the clip's template or asset fields, and then either plays frames of 0.02
 * s or sets a time and evaluates once. Settings changed after a graph exists are followed by
 * RebuildGraph before the next Evaluate. Tests that look into the graph rely on its node order:
 * the track's mixer first, then the clips in the order they were created.
 */
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "foundation/timeline/CustomAnimation.h"
#include "foundation/timeline/MarkerTrack.h"
#include "foundation/timeline/SliderTrack.h"
#include "foundation/timeline/TimeMachine.h"
#include "foundation/timeline/TimeScaleTrack.h"
#include "foundation/timeline/UiTextCounter.h"
#include "foundation/timeline/WorldTextCounter.h"
#include "platform/core/Console.h"
#include "platform/engine/WorldText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace foundation;
using namespace platform;
using namespace platform::timeline;
using timelinetest::TimelineTest;

namespace {

class TimelineTracks : public TimelineTest {
protected:
    // Makes a track holding a single clip and returns the clip's asset, so the caller can still
    // fill in template_ before the first evaluation. A null bound object skips the binding
    // altogether, which is how a test gets an unbound track.
    template <class Track, class Clip>
    Clip& Add(const std::string& name, double start, double duration, Ref<Object> bound = {}) {
        auto& track = asset->CreateTrack<Track>(name);
        auto [clip, clipAsset] = track.template CreateClip<Clip>(start, duration);
        if (bound) director->SetGenericBinding(&track, bound);
        return *clipAsset;
    }
};

} // namespace

// The value climbs 100 in 2 s, so one 0.02 s frame is worth 1 and the half frame of lead is worth
// 0.5. Frame 1 therefore shows 1.5, and frame 100, at 2.00 s, shows 100.5: the lead is not clamped
// to endValue.
TEST_F(TimelineTracks, UiCounterRunsHalfAFrameAheadAndReportsWhatItShows) {
    auto label = GameObject::Create("Label").AddComponent<ui::Text>();
    auto& clip = Add<UiTextCounterTrack, UiTextCounterClip>("Counter", 0.0, 2.0, Ref<Object>(label));
    clip.template_.startValue = 0;
    clip.template_.endValue = 100;
    clip.template_.format = "{0}";
    std::vector<float> reported;
    auto reporting = clip.template_.onUpdate.Subscribe([&](float v) { reported.push_back(v); });

    director->Play();
    struct Row {
        int frame;
        const char* text;
    };
    // Frame n evaluates clip time n x 0.02 s; the last frame inside the clip passes the end value.
    std::vector<Row> table{{1, "1.5"}, {50, "50.5"}, {99, "99.5"}, {100, "100.5"}};
    int at = 0;
    for (auto row : table) {
        // Rows hold absolute frame numbers, so only the difference is run: 1, 49, 49 and 1 frames,
        // 100 in total.
        Frame(row.frame - at);
        at = row.frame;
        EXPECT_EQ(label->text(), row.text) << "frame " << row.frame;
    }
    // Index 49 is frame 50, because the first frame already reports. The total of 100 below then
    // means one report per frame.
    EXPECT_FLOAT_EQ(reported[49], 50.5f);
    EXPECT_EQ(reported.size(), 100u);
}

// With the Custom curve type the curve field is itself the fraction between start and end, and it
// may exceed 1. For example 12.345678 x 100 = 1234.5678 is rounded to 1234.568, which is what
// subscribers get, and only then formatted by N2 to "1,234.57".
TEST_F(TimelineTracks, UiCounterRoundsToThreeDecimalsAndFormatsThroughItsFormatText) {
    auto label = GameObject::Create("Label").AddComponent<ui::Text>();
    auto& clip = Add<UiTextCounterTrack, UiTextCounterClip>("Counter", 0.0, 2.0, Ref<Object>(label));
    clip.template_.curveType = TimelineCurve::Custom;
    clip.template_.endValue = 100;
    struct Row {
        float curve;
        const char* format;
        const char* text;
        float reported;
    };
    for (auto row : {Row{0.0123456f, "{0}", "1.235", 1.235f}, Row{12.345678f, "Score: {0:N2}", "Score: 1,234.57", 1234.568f},
                     Row{0.5f, "{0:F0}%", "50%", 50.0f}, Row{0.0f, "{0}", "0", 0.0f}}) {
        clip.template_.curve = row.curve;
        clip.template_.format = row.format;
        // No row expects -1, so a callback that was not called shows up as a mismatch, even in the
        // row that reports 0.
        float reported = -1;
        int token = clip.template_.onUpdate.Add([&](float v) { reported = v; });
        // The row's settings were written to the template, so the graph is built anew before it is
        // evaluated.
        director->RebuildGraph();
        director->Evaluate();
        EXPECT_EQ(label->text(), row.text) << row.format;
        EXPECT_FLOAT_EQ(reported, row.reported) << row.format;
        // The callback refers to this pass's local variable. Left subscribed, it would write to a
        // dead variable in the next pass.
        clip.template_.onUpdate.Remove(token);
    }
}

TEST_F(TimelineTracks, WorldCounterRoundsHalvesToEven) {
    auto text = GameObject::Create("World").AddComponent<WorldText>();
    auto& clip = Add<WorldTextCounterTrack, WorldTextCounterClip>("Counter", 0.0, 1.0, Ref<Object>(text));
    clip.template_.curveType = TimelineCurve::Custom;
    clip.template_.curve = 0.5f;
    clip.template_.format = "x{0}";
    struct Row {
        int start, end;
        const char* text;
    };
    for (auto row : {Row{2, 3, "x2"}, Row{3, 4, "x4"}, Row{-3, -2, "x-2"}, Row{0, 7, "x4"}}) {
        clip.template_.startValue = row.start;
        clip.template_.endValue = row.end;
        director->RebuildGraph();
        director->Evaluate();
        EXPECT_EQ(text->text(), row.text) << row.start << ".." << row.end;
    }
}

// The four clips are active at time 0, so each gets its chance to write: a world counter and a
// slider clip on a UI text, a UI counter on a slider, and a counter with no binding. The
// evaluation must pass over them without touching the components.
TEST_F(TimelineTracks, CountersAndSlidersLeaveObjectsOfAnotherKindAlone) {
    auto label = GameObject::Create("Label").AddComponent<ui::Text>();
    auto slider = GameObject::Create("Slider").AddComponent<ui::Slider>();
    label->SetText("untouched");
    Add<WorldTextCounterTrack, WorldTextCounterClip>("World", 0.0, 1.0, Ref<Object>(label)).template_.format = "{0}";
    Add<SliderTrack, SliderClip>("Slider", 0.0, 1.0, Ref<Object>(label)).template_.endValue = 1;
    Add<UiTextCounterTrack, UiTextCounterClip>("Ui", 0.0, 1.0, Ref<Object>(slider)).template_.format = "{0}";
    Add<UiTextCounterTrack, UiTextCounterClip>("Unbound", 0.0, 1.0).template_.format = "{0}";
    director->Evaluate();
    EXPECT_EQ(label->text(), "untouched");
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST_F(TimelineTracks, SliderFollowsTheClipTimeWithoutLead) {
    auto slider = GameObject::Create("Slider").AddComponent<ui::Slider>();
    // Raised so that the clip's values, 2 to 6, lie within the slider's range.
    slider->maxValue = 10;
    auto& clip = Add<SliderTrack, SliderClip>("Slider", 1.0, 2.0, Ref<Object>(slider));
    clip.template_.SetStartValue(2);
    clip.template_.SetEndValue(6);
    // One frame gives the engine a frame time of 0.02 s. Without it a half-frame lead could be
    // zero and go unnoticed; with it, a lead would turn the first row's 2.0 into 2.02.
    Frame();
    // The clip covers 1.0 to 3.0 s. Time 2.0 is halfway, 2 + 0.5 x 4 = 4, and 2.5 is three
    // quarters, 2 + 0.75 x 4 = 5.
    for (auto [time, value] : std::vector<std::pair<double, float>>{{1.0, 2.0f}, {2.0, 4.0f}, {2.5, 5.0f}}) {
        director->SetTime(time);
        director->Evaluate();
        EXPECT_FLOAT_EQ(slider->value(), value) << time;
    }
}

TEST_F(TimelineTracks, TimeScaleClipSlowsTheGameWhileItPlaysAndLeavesOneBehind) {
    Add<TimeScaleTrack, TimeScaleClip>("Slow", 0.5, 0.5).template_.timeScale = 0.5f;
    // The longer marker clip keeps the timeline running to 2 s, so the 1.04 s reached below is
    // past the slow clip but not past the timeline's end.
    Add<MarkerTrack, MarkerClip>("Markers", 0.0, 2.0);
    // The game's scale is set to 0 next. On scaled time the director would stand still and never
    // reach the clip.
    director->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    Time::SetTimeScale(0.0f);
    director->Play();
    Frame(26);  // 0.52 s
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // 52 frames make 1.04 s, beyond the clip's end at 1.0 s. The scale becomes 1, not the 0 that
    // was in force before the clip began.
    Frame(26);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    // Pausing the player in the middle of the clip also hands the game its normal speed back.
    director->SetTime(0.6);
    director->Evaluate();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    director->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Evaluating replaces the authored display names with ones made from the action and its target. Of
// the two markers labelled "loop", at 0.5 and 1.0 s, the mixer keeps the earlier one, so that is
// where jumps to "loop" lead.
TEST_F(TimelineTracks, TimeMachineNamesItsClipsAndKeepsTheFirstMarkerOfALabel) {
    auto& track = asset->CreateTrack<TimeMachineTrack>("Machine");
    // The label goes to the field its action uses: the target for a jump to a marker, the clip's
    // own label otherwise.
    auto add = [&](double start, TimeMachineAction action, std::string label, float time = 0) {
        auto [clip, a] = track.CreateClip<TimeMachineClip>(start, 0.5, "authored");
        a->action = action;
        (action == TimeMachineAction::JumpToMarker ? a->markerToJumpTo : a->markerLabel) = std::move(label);
        a->timeToJumpTo = time;
        return clip;
    };
    auto* first = add(0.5, TimeMachineAction::Marker, "loop");
    add(1.0, TimeMachineAction::Marker, "loop");
    auto* jumpTime = add(2.0, TimeMachineAction::JumpToTime, "", 2.5f);
    auto* jumpMarker = add(3.0, TimeMachineAction::JumpToMarker, "loop");
    auto* pause = add(4.0, TimeMachineAction::Pause, "");
    director->Evaluate();
    EXPECT_EQ(first->displayName, "\u25CF loop");
    EXPECT_EQ(jumpTime->displayName, "\u21A9 2.5");
    // This name has a U+FE0E variation selector and two spaces after the arrow, unlike the jump to
    // a time, so the two prefixes must not be merged.
    EXPECT_EQ(jumpMarker->displayName, "\u21A9\uFE0E  loop");
    EXPECT_EQ(pause->displayName, "||");
    // The track's mixer is the first node of the graph; it holds the marker table and the director
    // it steers.
    auto& mixer = *director->playableGraph()->Nodes().front()->GetBehaviour<TimeMachineMixerBehaviour>();
    EXPECT_EQ(mixer.markerClips, (std::map<std::string, double>{{"loop", 0.5}}));
    EXPECT_EQ(mixer.director, director);
}

// Covers the conditions under which a clip acts: the playhead is inside it, its condition allows
// it and the director is not in preview mode. The clips don't overlap, so each time set below
// touches one clip at most.
TEST_F(TimelineTracks, TimeMachineJumpsWhileItsClipIsActiveAndOnlyInPlayMode) {
    auto& track = asset->CreateTrack<TimeMachineTrack>("Machine");
    auto [markerClip, marker] = track.CreateClip<TimeMachineClip>(0.5, 0.5);
    marker->markerLabel = "start";
    auto [jumpClip, jump] = track.CreateClip<TimeMachineClip>(2.0, 0.5);
    jump->action = TimeMachineAction::JumpToMarker;
    jump->markerToJumpTo = "start";
    auto [neverClip, never] = track.CreateClip<TimeMachineClip>(3.0, 0.5);
    never->action = TimeMachineAction::JumpToTime;
    never->condition = TimeMachineBehaviour::Condition::Never;
    auto [pauseClip, pause] = track.CreateClip<TimeMachineClip>(3.5, 0.5);
    pause->action = TimeMachineAction::Pause;

    // 2.1 s lies in the jump clip, 2.0 to 2.5 s. Its target "start" is the marker at 0.5 s, so the
    // evaluation moves the director there.
    director->SetTime(2.1);
    director->Evaluate();
    EXPECT_DOUBLE_EQ(director->time(), 0.5);
    director->SetTime(2.2);
    director->Evaluate();  // a jump clip acts on every frame it is active
    EXPECT_DOUBLE_EQ(director->time(), 0.5);
    // 3.1 s is inside the clip whose condition is Never, so the time stays where it was set.
    director->SetTime(3.1);
    director->Evaluate();
    EXPECT_DOUBLE_EQ(director->time(), 3.1);

    director->Play();
    director->SetTime(3.6);
    director->Evaluate();
    // state() still reads Playing after the pause clip has acted; the proof that it did is
    // clipExecuted, read below.
    EXPECT_EQ(director->state(), PlayState::Playing);
    auto* nodes = &director->playableGraph()->Nodes();
    // Node 0 is the mixer, so node 4 is the fourth clip created, the pause clip.
    EXPECT_TRUE((*nodes)[4]->GetBehaviour<TimeMachineBehaviour>()->clipExecuted);

    director->Stop();
    // In preview mode the same 2.1 s that jumped above keeps its time, so scrubbing does not throw
    // the playhead about.
    director->previewMode = true;
    director->SetTime(2.1);
    director->Evaluate();
    EXPECT_DOUBLE_EQ(director->time(), 2.1);
}

// Three clips share the span 0 to 1 s and are all active at 0.5 s. The first has no marker to go
// to; it must log the name and let the loop go on, so that the pause clip is marked executed and
// the last clip still moves the time to 1.5.
TEST_F(TimelineTracks, JumpToAMissingMarkerIsLoggedAndTheOtherClipsStillAct) {
    auto& track = asset->CreateTrack<TimeMachineTrack>("Machine");
    auto [missingClip, missing] = track.CreateClip<TimeMachineClip>(0.0, 1.0);
    missing->action = TimeMachineAction::JumpToMarker;
    missing->markerToJumpTo = "nowhere";
    auto [pauseClip, pause] = track.CreateClip<TimeMachineClip>(0.0, 1.0);
    pause->action = TimeMachineAction::Pause;
    auto [jumpClip, jump] = track.CreateClip<TimeMachineClip>(0.0, 1.0);
    jump->action = TimeMachineAction::JumpToTime;
    jump->timeToJumpTo = 1.5f;

    ConsoleCapture console;
    director->SetTime(0.5);
    director->Evaluate();
    EXPECT_TRUE(console.ContainsSubstring("nowhere"));
    EXPECT_DOUBLE_EQ(director->time(), 1.5);
    EXPECT_TRUE(director->playableGraph()->Nodes()[2]->GetBehaviour<TimeMachineBehaviour>()->clipExecuted);
}

// The component starts disabled and playing another state, so the clip has to enable it, switch to
// "Jump" and apply its start time and speed. A later evaluation within the same clip starts the
// state again if it has stopped.
TEST_F(TimelineTracks, LegacyAnimationClipStartsItsStateAndRestartsItWhenItEnds) {
    auto figure = GameObject::Create("Figure").AddComponent<anim::legacy::Animation>();
    figure->AddClip(std::make_shared<anim::legacy::AnimationClip>(anim::legacy::AnimationClip{"Jump", 0.1f}));
    figure->AddClip(std::make_shared<anim::legacy::AnimationClip>(anim::legacy::AnimationClip{"Idle", 1.0f}));
    figure->Play("Idle");
    figure->SetEnabled(false);
    auto& clip = Add<CustomAnimationTrack, CustomAnimationClip>("Anim", 0.0, 1.0, Ref<Object>(figure));
    clip.template_.animationName = "Jump";
    clip.template_.startTime = 0.05f;
    clip.template_.speed = 0.5f;
    clip.template_.wrapMode = anim::legacy::WrapMode::Once;

    director->Evaluate();
    auto* jump = figure->GetState("Jump");
    EXPECT_TRUE(figure->enabled());
    EXPECT_TRUE(figure->IsPlaying("Jump"));
    EXPECT_FALSE(figure->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(jump->time, 0.05f);
    EXPECT_FLOAT_EQ(jump->speed, 0.5f);

    // At speed 0.5 the 0.2 s count as 0.1 s, which from 0.05 s leads to 0.15 s, past the state's
    // length of 0.1 s. Wrap mode Once then stops it.
    figure->Sample(0.2f);  // runs past its end and stops
    EXPECT_FALSE(figure->IsPlaying("Jump"));
    director->Evaluate();
    EXPECT_TRUE(figure->IsPlaying("Jump"));
    EXPECT_FLOAT_EQ(jump->time, 0.05f);

    // An unknown state name still enables the component but starts nothing. Stop comes first so
    // that isPlaying can't be left over from "Jump".
    clip.template_.animationName = "Missing";
    figure->Stop();
    figure->SetEnabled(false);
    director->RebuildGraph();
    director->Evaluate();
    EXPECT_TRUE(figure->enabled());
    EXPECT_FALSE(figure->isPlaying());
}

// The track goes by the exact class: a component of a derived class is left alone even though it
// has the named state.
TEST_F(TimelineTracks, LegacyAnimationTrackIgnoresClassesBuiltOnTheComponent) {
    class Special : public anim::legacy::Animation {};
    auto special = GameObject::Create("Figure").AddComponent<Special>();
    special->AddClip(std::make_shared<anim::legacy::AnimationClip>(anim::legacy::AnimationClip{"Jump", 1.0f}));
    Add<CustomAnimationTrack, CustomAnimationClip>("Anim", 0.0, 1.0, Ref<Object>(special)).template_.animationName = "Jump";
    director->Evaluate();
    EXPECT_FALSE(special->isPlaying());
}
