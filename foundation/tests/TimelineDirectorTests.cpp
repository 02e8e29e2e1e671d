/*
 * Drives a PlayableDirector through the helper functions for range play, marker jumps, track
 * lookup, binding, muting and clip set-up. Each fixture test starts from one four-second "Body"
 * track whose clip records the graph's calls, which Take() hands over for comparison. Tests
 * advance the game with Frame, 0.02 seconds of game time per frame at normal speed, or evaluate
 * the director in place. Completion callbacks append to a shared list, and console captures check
 * the messages.
 */
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "foundation/timeline/MarkerTrack.h"
#include "foundation/timeline/SliderTrack.h"
#include "foundation/timeline/TimelineDirectorExtensions.h"
#include "foundation/timeline/TimelineDirectorHelper.h"
#include "foundation/timeline/UiTextCounter.h"
#include "platform/core/Console.h"
#include "platform/ui/Text.h"

using namespace foundation;
using namespace platform;
using namespace platform::timeline;
using timelinetest::RecordingClip;
using timelinetest::TimelineTest;
using X = foundation::TimelineDirectorExtensions;

namespace {

class TimelineDirector : public TimelineTest {
protected:
    // Body becomes output track 0, so tracks added by a test count from index 1. Its clip ends at
    // 4.0, the time End is expected to reach.
    void SetUp() override {
        TimelineTest::SetUp();
        auto& body = asset->CreateTrack<TrackAsset>("Body");
        body.CreateClip<RecordingClip>(0.0, 4.0);
    }
    std::vector<std::string> order;
    // The name is copied into the callback, but the list is reached through this, so the callback
    // may only run while the fixture is alive.
    X::Callback Note(std::string name) {
        return [this, name] { order.push_back(name); };
    }
};

} // namespace

// The two resets differ in what they leave behind. Reset evaluates and then stops, so the log ends
// with a pause and no graph remains. Reset2 stops first and evaluates last, so the graph stays
// alive at the requested time until End stops it.
TEST_F(TimelineDirector, ResetEvaluatesBeforeStoppingAndReset2AfterIt) {
    X::Reset(*director, 1.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.Play", "R.Process", "R.Pause"}));
    EXPECT_EQ(director->playableGraph(), nullptr);
    X::Reset2(*director, 2.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.Play", "R.Process"}));
    EXPECT_NE(director->playableGraph(), nullptr);
    EXPECT_DOUBLE_EQ(director->time(), 2.0);
    X::End(*director);
    EXPECT_DOUBLE_EQ(director->time(), 4.0);
    EXPECT_EQ(director->playableGraph(), nullptr);
}

// A pause is not a stop, so the completion callback must stay unrun. From 0.5 the end at 1.0 is 25
// frames away; without the watcher, 40 frames would reach 1.3. The upper bound of 1.05 leaves room
// for overshooting by a frame. The helper's empty action list shows that the watcher removed
// itself.
TEST_F(TimelineDirector, RangePlayThatPausesRunsNoOnceCompleteCallback) {
    X::AddOnceCompleteListener(*director, Note("first"));
    X::Play(*director, 0.5, 1.0);
    Frame(40);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_GE(director->time(), 1.0);
    EXPECT_LT(director->time(), 1.05);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(director->GetComponent<TimelineDirectorHelper>()->RegisteredActions().empty());
}

TEST_F(TimelineDirector, RangePlayThatStopsRunsTheCallbacksOnceInRegistrationOrder) {
    X::AddOnceCompleteListener(*director, Note("first"));
    // A null callback is accepted and must not keep the later ones from running.
    X::AddOnceCompleteListener(*director, nullptr);
    X::AddOnceCompleteListener(*director, Note("second"));
    // With both trailing flags false the range ends in a stop instead of a pause, which is what
    // fires the callbacks.
    X::Play(*director, 0.0, 0.5, false, false);
    Frame(40);
    // A stopped director reports Paused too, so the state alone cannot tell a stop from a pause;
    // the callback list can.
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // The callbacks were used up by the first stop, so a second play and stop adds nothing. One
    // registered later runs at the next stop, here the one inside Reset.
    X::Play(*director, 0.0);
    director->Stop();
    EXPECT_EQ(order.size(), 2u);
    X::AddOnceCompleteListener(*director, Note("third"));
    X::Reset(*director);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

// If the first watcher survived, playback would halt near 0.2. A single registered action and a
// final time of at least 0.6 show that only the second one is in force.
TEST_F(TimelineDirector, ASecondRangePlayReplacesTheFirstWatcher) {
    X::Play(*director, 0.0, 0.2);
    X::Play(*director, 0.0, 0.6);
    EXPECT_EQ(director->GetComponent<TimelineDirectorHelper>()->RegisteredActions().size(), 1u);
    Frame(40);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_GE(director->time(), 0.6);
}

TEST_F(TimelineDirector, RangePlayOnAnInactiveObjectWarns) {
    ConsoleCapture console;
    player->SetActive(false);
    X::Play(*director, 0.0, 1.0);
    EXPECT_EQ(console.Texts(LogType::Warning), (std::vector<std::string>{"Player: the timeline player is not active"}));
}

TEST_F(TimelineDirector, CallbacksOfADestroyedPlayerNeverReachANewOne) {
    X::AddOnceCompleteListener(*director, Note("old"));
    // The id is read now because the director goes away with its object on the next line.
    int oldId = director->GetInstanceID();
    DestroyImmediate(*player);
    auto& other = GameObject::Create("Other");
    auto fresh = other.AddComponent<PlayableDirector>();
    // Keeps the new director from starting by itself, so that Reset is what triggers the
    // callbacks.
    fresh->playOnAwake = false;
    fresh->SetPlayableAsset(asset);
    EXPECT_NE(fresh->GetInstanceID(), oldId);
    X::AddOnceCompleteListener(*fresh, Note("new"));
    X::Reset(*fresh);
    EXPECT_EQ(order, (std::vector<std::string>{"new"}));
}

// An exception passes out through Reset and leaves the callback registered. The second Reset runs
// it again, this time with success, and clears it, so the third adds nothing and the count ends at
// 2.
TEST_F(TimelineDirector, FailingCallbackLeavesTheListForTheNextStop) {
    int runs = 0;
    bool fail = true;
    X::AddOnceCompleteListener(*director, [&] {
        ++runs;
        if (fail) throw std::runtime_error("callback failed");
    });
    EXPECT_THROW(X::Reset(*director), std::runtime_error);
    fail = false;
    X::Reset(*director);
    X::Reset(*director);
    EXPECT_EQ(runs, 2);
}

TEST_F(TimelineDirector, PlayTimeScaleHandsTheTimeToTheHelper) {
    director->SetTime(1.0);
    X::PlayTimeScale(*director, 1.0f);
    EXPECT_EQ(director->timeUpdateMode, DirectorUpdateMode::Manual);
    // Without a range the director keeps its current time instead of jumping to the start.
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
    auto helper = director->GetComponent<TimelineDirectorHelper>();
    // One frame passes before the baseline is read, so only the step of the following frame is
    // measured.
    Frame();
    double before = director->time();
    Frame();
    EXPECT_NEAR(director->time() - before, 0.02, 1e-6);

    X::PlayTimeScale(*director, 2.0f, 0.5, 3.0);
    EXPECT_DOUBLE_EQ(helper->StartTime(), 0.5);
    EXPECT_DOUBLE_EQ(helper->EndTime(), 3.0);
    // One frame at double speed adds 0.04 to the start of 0.5, giving 0.54.
    Frame();
    EXPECT_NEAR(director->time(), 0.54, 1e-6);
    EXPECT_EQ(director->state(), PlayState::Paused);  // speed play neither plays nor pauses

    // The helper advances by scaled game time, so a time scale of zero freezes the timeline even
    // in manual mode.
    Time::SetTimeScale(0.0f);
    before = director->time();
    Frame(5);
    EXPECT_DOUBLE_EQ(director->time(), before);
}

TEST_F(TimelineDirector, HelperTellsListenersThePlayersTime) {
    auto helper = player->AddComponent<TimelineDirectorHelper>();
    std::vector<double> times;
    // The listener is kept in a variable because the same object is needed to remove it later.
    auto listener = TimelineDirectorHelper::MakeListener([&](double t) { times.push_back(t); });
    helper->AddOnUpdate(listener);
    // 1.0005 is close enough to normal speed to leave the director on game time; 0.5 hands the
    // time to the helper.
    helper->SetTimeScale(1.0005f);
    EXPECT_EQ(director->timeUpdateMode, DirectorUpdateMode::GameTime);
    helper->SetTimeScale(0.5f);
    EXPECT_EQ(director->timeUpdateMode, DirectorUpdateMode::Manual);
    // Half speed turns the 0.02 frame into 0.01, the one time expected. The frame after the
    // removal must add no entry.
    Frame();
    helper->RemoveOnUpdate(listener);
    Frame();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 0.01, 1e-6);
    EXPECT_TRUE(helper->RegisteredActions().empty());
}

// With two "Chorus" clips at 1.0 and 2.0 the later one wins and a warning gives the number of
// matches. An unknown clip sends the time to 0, while an unknown track leaves it untouched and
// logs an error.
TEST_F(TimelineDirector, MarkerJumpsLandOnTheLastMatchingClip) {
    auto& markers = asset->CreateTrack<MarkerTrack>("Markers");
    markers.CreateClip<MarkerClip>(1.0, 0.5, "Chorus");
    markers.CreateClip<MarkerClip>(2.0, 0.5, "Chorus");
    markers.CreateClip<MarkerClip>(3.0, 0.5, "Outro");
    struct Row {
        std::function<void()> call;
        double time;
        std::vector<std::string> warnings;
        std::vector<std::string> errors;
    };
    std::vector<Row> rows{
        {[&] { X::JumpTo(*director, "Markers", "Chorus"); }, 2.0, {"There are multiple 2 tracks & clips to jump to ??"}, {}},
        {[&] { X::JumpTo(*director, "Markers", "Bridge"); }, 0.0, {"Clip Bridge of track Markers not found ???"}, {}},
        {[&] { X::JumpTo(*director, "Outro"); }, 3.0, {}, {}},
        {[&] { X::JumpTo(*director, "Chorus"); }, 2.0, {"There are multiple 2 tracks & clips Chorus to jump to ???"}, {}},
        {[&] { X::JumpTo(*director, "Bridge"); }, 0.0, {"Clip Bridge not found ???"}, {}},
        {[&] { X::JumpTo(*director, "Missing", "Chorus"); }, 1.5, {}, {"No track name Missing found !"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        ConsoleCapture console;
        // Starting at 1.5, which is no marker's start, separates a move to 0 from no move at all.
        director->SetTime(1.5);
        rows[i].call();
        EXPECT_DOUBLE_EQ(director->time(), rows[i].time) << i;
        EXPECT_EQ(console.Texts(LogType::Warning), rows[i].warnings) << i;
        EXPECT_EQ(console.Texts(LogType::Error), rows[i].errors) << i;
        EXPECT_EQ(director->state(), PlayState::Paused);
    }

    // Play finds the marker by the same rules but gives no warning about duplicates or unknown
    // clips, and it starts playing even when the track is missing.
    ConsoleCapture console;
    X::Play(*director, "Markers", "Chorus");
    EXPECT_DOUBLE_EQ(director->time(), 2.0);
    EXPECT_EQ(director->state(), PlayState::Playing);
    director->Stop();
    director->SetTime(1.5);
    X::Play(*director, "Markers", "Bridge");
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    director->Stop();
    director->SetTime(1.5);
    X::Play(*director, "Missing", "Chorus");
    EXPECT_DOUBLE_EQ(director->time(), 1.5);
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_TRUE(console.Texts(LogType::Warning).empty());

    // A muted track is treated as missing, so the jump reports it by name.
    markers.muted = true;
    ConsoleCapture mutedConsole;
    X::JumpTo(*director, "Markers", "Chorus");
    EXPECT_TRUE(mutedConsole.Contains("No track name Markers found !"));
}

// Only real tracks count as outputs, including those inside groups, so Counter has index 1 and the
// group has none. Names are case-sensitive. An index past the end gives null, but a track of the
// wrong type throws.
TEST_F(TimelineDirector, FindsTracksAndGroupsByName) {
    auto& group = asset->CreateTrack<GroupTrack>("Group");
    auto& counter = asset->CreateTrack<UiTextCounterTrack>("Counter", &group);
    EXPECT_EQ(X::GetOutputTrack(*director, "Counter"), &counter);
    EXPECT_EQ(X::GetOutputTrack<UiTextCounterTrack>(*director, "Counter"), &counter);
    EXPECT_EQ(X::GetOutputTrack<UiTextCounterTrack>(*director, 1), &counter);
    EXPECT_EQ(X::GetOutputTrack<UiTextCounterTrack>(*director, 2), nullptr);
    EXPECT_EQ(X::GetOutputTrack(*director, "Group"), nullptr);
    EXPECT_EQ(X::GetOutputTrack(*director, "counter"), nullptr);
    EXPECT_THROW(X::GetOutputTrack<SliderTrack>(*director, "Counter"), InvalidCastException);
    EXPECT_EQ(X::GetTrackGroup(*director, "Group"), &group);
    EXPECT_EQ(X::GetTrackGroup(*director, "Body"), nullptr);

    ConsoleCapture console;
    director->SetPlayableAsset(nullptr);
    EXPECT_EQ(X::GetOutputTrack(*director, "Counter"), nullptr);
    EXPECT_EQ(X::GetTrackGroup(*director, "Group"), nullptr);
    // Each lookup without an asset warns once, hence two.
    EXPECT_EQ(console.Texts(LogType::Warning).size(), 2u);
}

TEST_F(TimelineDirector, BindsByIndexNameMapAndLists) {
    auto& second = asset->CreateTrack<TrackAsset>("Second");
    auto* body = asset->GetOutputTracks()[0];
    Ref<Object> a(&GameObject::Create("A")), b(&GameObject::Create("B"));
    ConsoleCapture console;

    X::Bind(*director, 1, a);
    EXPECT_EQ(director->GetGenericBinding(&second), a);
    // Body and Second are the only outputs, so index 2 is just past the end and gives a message
    // without throwing.
    X::Bind(*director, 2, a);
    X::Bind(*director, "Body", b);
    EXPECT_EQ(director->GetGenericBinding(body), b);
    X::Bind(*director, "Nope", b);
    // An unknown name in the map does not stop the other entries from being bound.
    X::Bind(*director, std::map<std::string, Ref<Object>>{{"Second", b}, {"Nope", a}});
    EXPECT_EQ(director->GetGenericBinding(&second), b);
    // The bad index 5 is skipped and the pairs around it still apply: Body gets a at index 0 and
    // Second gets a at index 1.
    std::vector<int> indices{0, 5, 1};
    std::vector<Ref<Object>> objects{a, b, a};
    X::Bind(*director, &indices, &objects);
    EXPECT_EQ(director->GetGenericBinding(body), a);
    EXPECT_EQ(director->GetGenericBinding(&second), a);
    std::vector<int> shorter{0};
    X::Bind(*director, &shorter, &objects);
    X::Bind(*director, nullptr, &objects);
    // Messages are compared in call order. "Nope" appears once although both the single bind and
    // the map name it. The last two come from the lists of unequal length and from the null list.
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{"Can't get output track at 2 since there are only 2 tracks",
                                                         "Track Nope not found..",
                                                         "Can't get output track at 5 since there are only 2 tracks",
                                                         "Input data error, can't bind..", "Input data error, can't bind.."}));

    console.Clear();
    director->SetPlayableAsset(nullptr);
    X::Bind(*director, 0, a);
    EXPECT_EQ(console.Texts(LogType::Error), (std::vector<std::string>{"Can't load timeline Player (platform::timeline::PlayableDirector)"}));
}

TEST_F(TimelineDirector, MutesTracksAndGroups) {
    auto& group = asset->CreateTrack<GroupTrack>("Group");
    auto& child = asset->CreateTrack<TrackAsset>("Child", &group);
    auto& inner = asset->CreateTrack<GroupTrack>("Inner", &group);
    auto& deep = asset->CreateTrack<TrackAsset>("Deep", &inner);
    // Muting reaches the group and its direct children only. The nested group gets the flag, but
    // the track inside it keeps its own.
    X::MuteGroup(*director, "Group", true);
    EXPECT_TRUE(group.muted);
    EXPECT_TRUE(child.muted);
    EXPECT_TRUE(inner.muted);
    EXPECT_FALSE(deep.muted);
    X::MuteTrack(*director, "Child", false);
    EXPECT_FALSE(child.muted);
    // Groups take no index, so the outputs are Body 0, Child 1 and Deep 2; index 3 below is out of
    // range.
    X::MuteTrack(*director, 2, true);
    EXPECT_TRUE(deep.muted);

    ConsoleCapture console;
    X::MuteTrack(*director, "Nope", true);
    X::MuteTrack(*director, 3, true);
    X::MuteGroup(*director, "Child", true);
    EXPECT_EQ(console.Texts(LogType::Error),
              (std::vector<std::string>{"Can't find track Nope", "Can't get track index 3", "Can't find group track Child"}));
}

TEST_F(TimelineDirector, CounterAndSliderSetUpTakesEffectAtTheNextGraph) {
    auto& counter = asset->CreateTrack<UiTextCounterTrack>("Counter");
    auto [counterClip, counterAsset] = counter.CreateClip<UiTextCounterClip>(0.0, 1.0);
    // A custom curve of 1.0 puts the label on the end value even at time 0, so a range of 10 to 20
    // shows "20".
    counterAsset->template_.curveType = TimelineCurve::Custom;
    counterAsset->template_.curve = 1.0f;
    counterAsset->template_.format = "{0}";
    auto& slider = asset->CreateTrack<SliderTrack>("Slider");
    auto [sliderClip, sliderAsset] = slider.CreateClip<SliderClip>(0.0, 1.0);
    auto label = GameObject::Create("Label").AddComponent<ui::Text>();
    director->SetGenericBinding(&counter, Ref<Object>(label));

    director->Evaluate();
    EXPECT_EQ(label->text(), "0");
    // Called without a format, so the one set on the clip has to survive.
    X::SetUiTextCounter(*director, "Counter", 10, 20);
    X::SetSlider(*director, "Slider", 0.25f, 0.75f);
    EXPECT_EQ(counterAsset->template_.format, "{0}");
    EXPECT_FLOAT_EQ(sliderAsset->template_.startValue, 0.25f);
    EXPECT_FLOAT_EQ(sliderAsset->template_.endValue, 0.75f);
    director->Evaluate();
    EXPECT_EQ(label->text(), "0");  // the built graph keeps its behaviours
    // New values go into the clip's template, and the running graph keeps what it was built with,
    // so a rebuild is needed before they show.
    director->RebuildGraph();
    director->Evaluate();
    EXPECT_EQ(label->text(), "20");
    X::SetUiTextCounter(*director, "Counter", 1, 2, "n={0:F1}");
    director->RebuildGraph();
    director->Evaluate();
    EXPECT_EQ(label->text(), "n=2.0");

    ConsoleCapture console;
    X::SetUiTextCounter(*director, "Missing", 0, 1);
    // The wrong track type throws without logging, which leaves the missing track's message as the
    // only one.
    EXPECT_THROW(X::SetSlider(*director, "Counter", 0, 1), InvalidCastException);
    EXPECT_TRUE(console.Contains("Can not get output track Missing"));
    EXPECT_EQ(console.Texts().size(), 1u);
}
