/*
 * Plays timelines through a PlayableDirector on a frame loop with a fixed quarter-second step, and
 * checks which behaviour hooks run, in which order and with which times. The clips create
 * recording behaviours that write to one shared log, and a test empties that log with Take before
 * it looks at the next stretch of playback. The fixture's director does not start by itself, so a
 * test begins with Play, or with SetTime and Evaluate. Other tests cover wrap and update modes,
 * muted tracks, failing clips, stopping from inside a hook, and bindings.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstddef>
#include <new>

#include "EngineFixture.h"
#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/core/FrameLoop.h"

using namespace platform;
using namespace platform::timeline;

namespace {

// One log for all behaviours, since they live inside the graph and the order between clips
// matters. It outlives a test, so SetUp clears it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes every hook it gets, with the clip time and what the frame says.
class RecordingBehaviour : public BehaviourOf<RecordingBehaviour> {
public:
    std::string id;
    void OnBehaviourPlay(Playable&, const FrameData& info) override {
        Calls().push_back(fmt::format("{}.Play#{}", id, info.frameId));
    }
    void OnBehaviourPause(Playable&, const FrameData&) override { Calls().push_back(id + ".Pause"); }
    void OnGraphStop(Playable&) override { Calls().push_back(id + ".GraphStop"); }
    // The time logged is the clip's own: at timeline time 1.0, clip B, which starts at 1.0, logs
    // 0.00. The delta comes from the frame, and ",bound" appears only when the track has a bound
    // object.
    void ProcessFrame(Playable& p, const FrameData& info, const Ref<Object>& playerData) override {
        Calls().push_back(fmt::format("{}.Process({:.2f},{:.2f}{})", id, p.GetTime(), info.deltaTime,
                                      playerData ? ",bound" : ""));
    }
};

class RecordingClip : public PlayableAsset {
public:
    RecordingBehaviour template_;
    Playable& CreatePlayable(PlayableGraph& graph, GameObject&) override { return graph.Create(template_); }
};

// Fails on each processed frame, to show that an exception from a hook ends up in the console and
// does not leave Evaluate.
class ThrowingBehaviour : public BehaviourOf<ThrowingBehaviour> {
public:
    void ProcessFrame(Playable&, const FrameData&, const Ref<Object>&) override { throw std::runtime_error("clip failed"); }
};

class ThrowingClip : public PlayableAsset {
public:
    Playable& CreatePlayable(PlayableGraph& graph, GameObject&) override { return graph.Create<ThrowingBehaviour>(); }
};

// A track that always lives at the same address, as a new track may where a freed one was.
class SameAddressTrack : public TrackAsset {
public:
    // Hands out the same static buffer each time, so only one such track may be alive at once; a
    // second would overwrite the first. A size that does not fit throws instead of running past
    // the buffer.
    static void* operator new(size_t size) {
        if (size > sizeof(storage)) throw std::bad_alloc();
        return storage;
    }
    // Nothing to give back, as the buffer is static. The destructor has already run when this is
    // called.
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static inline unsigned char storage[1024];
};

class TimelinePlayer : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
        // Multiples of 0.25 are exact in binary, so clip edges are hit exactly and times can be
        // compared without drift.
        FrameLoop::Main().SetFixedStep(0.25);
        asset = std::make_shared<TimelineAsset>();
        track = &asset->CreateTrack<TrackAsset>("Track");
        // The clips meet without a gap: A covers 0 to 1 and B covers 1 to 2, which makes a
        // timeline of 2 s.
        AddClip(*track, "A", 0.0, 1.0);
        AddClip(*track, "B", 1.0, 1.0);
        auto& go = GameObject::Create("Player");
        director = go.AddComponent<PlayableDirector>();
        // Set before any frame runs, so that nothing plays until a test asks for it.
        director->playOnAwake = false;
        director->SetPlayableAsset(asset);
    }
    void TearDown() override {
        // The loop is shared by the whole process, so the usual step is put back for the tests
        // that follow.
        FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        EngineTest::TearDown();
    }
    static RecordingClip& AddClip(TrackAsset& t, const std::string& id, double start, double duration) {
        auto [clip, rec] = t.CreateClip<RecordingClip>(start, duration, id);
        // The id goes into the template, from which CreatePlayable makes the behaviour, so it must
        // be set before a graph is built.
        rec->template_.id = id;
        return *rec;
    }
    // Returns the log and empties it, so each check sees only what happened since the previous
    // one.
    static std::vector<std::string> Take() {
        auto out = Calls();
        Calls().clear();
        return out;
    }
    using Log = std::vector<std::string>;

    std::shared_ptr<TimelineAsset> asset;
    TrackAsset* track = nullptr;
    Ref<PlayableDirector> director;
};

} // namespace

TEST_F(TimelinePlayer, PlaybackActivatesClipsInTurnAndHandsThemTheBinding) {
    auto& bound = GameObject::Create("Bound");
    director->SetGenericBinding(track, Ref<Object>(&bound));
    director->Play();
    EXPECT_EQ(director->state(), PlayState::Playing);
    // Four frames reach 0.25, 0.50, 0.75 and 1.00. A clip's start belongs to it and its end does
    // not, so at 1.00 A pauses and B plays in the same frame. Frame ids count from 0, which makes
    // that one #3.
    FrameLoop::Main().RunFrames(4);
    EXPECT_EQ(Take(), (Log{"A.Play#0", "A.Process(0.25,0.25,bound)", "A.Process(0.50,0.25,bound)",
                           "A.Process(0.75,0.25,bound)", "A.Pause", "B.Play#3", "B.Process(0.00,0.25,bound)"}));
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
}

TEST_F(TimelinePlayer, PauseAndStopPauseThePlayingClipsAndOnlyStopRaisesStopped) {
    int stops = 0;
    auto counting = director->stopped.Subscribe([&](PlayableDirector&) { ++stops; });
    director->Play();
    FrameLoop::Main().RunFrame();
    director->Pause();
    EXPECT_EQ(director->state(), PlayState::Paused);
    FrameLoop::Main().RunFrame();  // a paused player does not advance
    EXPECT_DOUBLE_EQ(director->time(), 0.25);
    EXPECT_EQ(stops, 0);
    // Playback goes on from 0.25 in the same graph. A gets a second Play with id 1, not 2, because
    // the paused frame was not evaluated.
    director->Play();
    FrameLoop::Main().RunFrame();
    // Stop pauses what is active, then sends GraphStop to every behaviour in the graph, including
    // B, which never played.
    director->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director->playableGraph(), nullptr);
    EXPECT_EQ(Take(), (Log{"A.Play#0", "A.Process(0.25,0.25)", "A.Pause", "A.Play#1", "A.Process(0.50,0.25)", "A.Pause",
                           "A.GraphStop", "B.GraphStop"}));
    director->Stop();  // nothing left to stop
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelinePlayer, EvaluateReportsTheTimeMovedSinceTheLastEvaluation) {
    // The first evaluation has nothing to compare with and reports 0.00. After it the delta is the
    // new time minus the last: 0.25 - 0.50 = -0.25, then 0.00, then 0.75 - 0.25 = 0.50. A stays
    // active throughout, so Play is logged once.
    director->SetTime(0.5);
    director->Evaluate();
    director->SetTime(0.25);
    director->Evaluate();
    director->Evaluate();
    director->SetTime(0.75);
    director->Evaluate();
    EXPECT_EQ(Take(), (Log{"A.Play#0", "A.Process(0.50,0.00)", "A.Process(0.25,-0.25)", "A.Process(0.25,0.00)",
                           "A.Process(0.75,0.50)"}));
}

TEST_F(TimelinePlayer, WrapModesAtTheEnd) {
    struct Case {
        DirectorWrapMode mode;
        double time;
        PlayState state;
        int stops;
    };
    // At 2.5 s Hold stays on the end and keeps playing, Loop wraps to 2.5 - 2 = 0.5, and None
    // stops on the end by itself, raising stopped once.
    for (auto c : {Case{DirectorWrapMode::Hold, 2.0, PlayState::Playing, 0}, Case{DirectorWrapMode::Loop, 0.5, PlayState::Playing, 0},
                   Case{DirectorWrapMode::None, 2.0, PlayState::Paused, 1}}) {
        int stops = 0;
        int token = director->stopped.Add([&](PlayableDirector&) { ++stops; });
        director->extrapolationMode = c.mode;
        director->SetTime(0);
        director->Play();
        FrameLoop::Main().RunFrames(10);  // 2.5 s of a 2 s timeline
        EXPECT_DOUBLE_EQ(director->time(), c.time) << static_cast<int>(c.mode);
        EXPECT_EQ(director->state(), c.state) << static_cast<int>(c.mode);
        EXPECT_EQ(stops, c.stops) << static_cast<int>(c.mode);
        // Removed before the Stop below, so that call is not counted, and before the captured
        // counter goes out of scope.
        director->stopped.Remove(token);
        director->Stop();
    }
}

TEST_F(TimelinePlayer, UpdateModes) {
    // Half speed turns a 0.25 s frame into 0.125. Unscaled time then adds the full 0.25, giving
    // 0.375, and in Manual mode a frame neither moves the time nor evaluates.
    Time::SetTimeScale(0.5f);
    director->Play();
    FrameLoop::Main().RunFrame();
    EXPECT_DOUBLE_EQ(director->time(), 0.125);
    director->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    FrameLoop::Main().RunFrame();
    EXPECT_DOUBLE_EQ(director->time(), 0.375);
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    Take();
    FrameLoop::Main().RunFrame();
    EXPECT_DOUBLE_EQ(director->time(), 0.375);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TimelinePlayer, PlayOnAwakeStartsPlaybackBeforeTheFirstFrame) {
    auto& other = GameObject::Create("Other");
    auto d = other.AddComponent<PlayableDirector>();
    d->playOnAwake = true;
    // The fixture's own director shares this asset but is not playing, so the log can only come
    // from this one.
    d->SetPlayableAsset(asset);
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(d->state(), PlayState::Playing);
    EXPECT_EQ(Take().front(), "A.Play#0");
}

TEST_F(TimelinePlayer, MutedTracksAreLeftOutOfTheNextGraphAndFailingClipsAreLogged) {
    auto& group = asset->CreateTrack<GroupTrack>("Group");
    auto& inner = asset->CreateTrack<TrackAsset>("Inner", &group);
    AddClip(inner, "C", 0.0, 1.0);
    auto& throwing = asset->CreateTrack<TrackAsset>("Throwing");
    throwing.CreateClip<ThrowingClip>(0.0, 1.0);
    auto outputs = asset->GetOutputTracks();
    // The three are Track, Inner and Throwing. The group is not an output itself, but the track
    // inside it is listed in its place.
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[1], &inner);

    ConsoleCapture console;
    director->Evaluate();
    EXPECT_EQ(Take(), (Log{"A.Play#0", "A.Process(0.00,0.00)", "C.Play#0", "C.Process(0.00,0.00)"}));
    EXPECT_TRUE(console.ContainsSubstring("clip failed"));

    group.muted = true;
    director->Evaluate();  // the built graph keeps the track
    // One Process line each for A and C. Muting is read when a graph is built, not while it runs.
    EXPECT_EQ(Take().size(), 2u);
    director->RebuildGraph();
    director->Evaluate();
    // Rebuilding pauses the active clips and stops the whole old graph first. The new graph leaves
    // out C, because muting a group covers the tracks inside it, and its frame ids start at 0
    // again.
    EXPECT_EQ(Take(), (Log{"A.Pause", "C.Pause", "A.GraphStop", "B.GraphStop", "C.GraphStop", "A.Play#0", "A.Process(0.00,0.00)"}));
}

TEST_F(TimelinePlayer, StopFromInsideAHookWaitsForTheEvaluationToEnd) {
    class Stopper : public BehaviourOf<Stopper> {
    public:
        // Calls Stop while the graph that owns this playable is still being evaluated. Dropping
        // the graph at once would destroy the object whose hook is running, so the stop has to
        // take effect afterwards.
        void ProcessFrame(Playable& p, const FrameData&, const Ref<Object>&) override { p.GetGraph().GetResolver()->Stop(); }
    };
    class StopperClip : public PlayableAsset {
    public:
        Playable& CreatePlayable(PlayableGraph& graph, GameObject&) override { return graph.Create<Stopper>(); }
    };
    auto& first = asset->CreateTrack<TrackAsset>("First", nullptr);
    first.CreateClip<StopperClip>(0.0, 1.0);
    int stops = 0;
    auto counting = director->stopped.Subscribe([&](PlayableDirector&) { ++stops; });
    director->Play();
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director->playableGraph(), nullptr);
}

TEST_F(TimelinePlayer, ABindingBelongsToItsTrackNotToTheTracksAddress) {
    auto first = std::make_shared<TimelineAsset>();
    TrackAsset* old = &first->CreateTrack<SameAddressTrack>("Old");
    director->SetPlayableAsset(first);
    director->SetGenericBinding(old, Ref<Object>(&director->gameObject()));
    ASSERT_TRUE(director->GetGenericBinding(old));
    // Moves the director to another asset, so that it does not keep the first one alive past the
    // reset below.
    director->SetPlayableAsset(asset);
    first.reset();  // the old track is gone; a new one takes its place in memory
    auto second = std::make_shared<TimelineAsset>();
    TrackAsset* fresh = &second->CreateTrack<SameAddressTrack>("Fresh");
    // The test means something only if the address really is reused, so this is asserted first.
    ASSERT_EQ(fresh, old);
    director->SetPlayableAsset(second);
    // A binding looked up by the bare pointer would be found here, although it was made for a
    // track that no longer exists.
    EXPECT_FALSE(director->GetGenericBinding(fresh));
}
