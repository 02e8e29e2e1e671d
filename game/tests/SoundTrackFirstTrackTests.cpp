/*
 * Tests the manager whose first clip sets the loop length, with later clips waiting for the loop
 * to wrap. The fixture has the factory build the manager, binds its data and listens to it, so
 * that starts collect in reports as a slot name and a frame. Most tests step the frame loop and
 * compare those reports with the expected frames. The parameterized test reads the start positions
 * from the audio mixer instead and checks them to the sample over ten minutes.
 */
#include "SoundTrackTestSupport.h"

#include "foundation/utility/Exceptions.h"
#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "platform/anim/skeleton/AnimationState.h"

#include <utility>

using namespace soundtest;
using game::SoundTrackLoopsBaseOnFirstTrack;

namespace {

class FirstTrack : public SoundTrackTest {
protected:
    void SetUp() override {
        SoundTrackTest::SetUp();
        // Differs from the 6 s and 8 s clips used below, so a test can see the first clip
        // overwrite it.
        state->BeatTime = 4.0f;
        auto made = game::SoundTrackManagerFactory::Create(game::SoundTrackManagerFactory::FirstTrackMode, *container);
        // The factory hands out a more general pointer. If the mode gave another manager, the cast
        // would be null and the assertion would stop the test before its body runs.
        manager = std::dynamic_pointer_cast<SoundTrackLoopsBaseOnFirstTrack>(made);
        ASSERT_TRUE(manager);
        manager->BindData();
        Listen(*manager);
    }
    std::shared_ptr<SoundTrackLoopsBaseOnFirstTrack> manager;
};

// Expected reports are at grid frames; a start may come at most one frame after its grid point.
void ExpectReports(const std::vector<Report>& actual, const std::vector<Report>& expected) {
    // Checked first and fatally, because the loop indexes the expected list by the size of the
    // actual one.
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].slot, expected[i].slot) << "report " << i;
        EXPECT_GE(actual[i].frame, expected[i].frame) << "report " << i;
        // An expected frame of 360 accepts 360 or 361, but never an early start.
        EXPECT_LE(actual[i].frame, expected[i].frame + 1) << "report " << i;
    }
}

TEST_F(FirstTrack, FirstClipSetsTheLoopAndLaterOnesJoinAtTheWrap) {
    auto a = Slot("A", Clip("a", 6.0));
    manager->AddSoundTrack(a);
    EXPECT_FLOAT_EQ(state->BeatTime, 6.0f);
    EXPECT_TRUE(a->isPlaying());
    // The source does not loop by itself; the manager starts it again at each wrap, which is where
    // the later reports come from.
    EXPECT_FALSE(a->loop());
    ExpectReports(reports, {{0, "A"}});

    RunSeconds(2.5);
    auto b = Slot("B", Clip("b", 4.0));
    manager->AddSoundTrack(b);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(b->isPlaying());

    // 2.5 s and 3.6 s make 6.1 s, just past the wrap at 6 s, which is frame 360 at 60 frames a
    // second. B has waited since 2.5 s and starts there together with A.
    RunSeconds(3.6);
    ExpectReports(reports, {{0, "A"}, {360, "A"}, {360, "B"}});
    EXPECT_TRUE(b->isPlaying());
    // B's clip lasts only 4 s, yet it starts again at frame 720 with A and not at its own end.
    RunSeconds(6.0);
    ExpectReports(reports, {{0, "A"}, {360, "A"}, {360, "B"}, {720, "A"}, {720, "B"}});
}

TEST_F(FirstTrack, LongFrameRestartsOnceAndKeepsThePhase) {
    manager->AddSoundTrack(Slot("A", Clip("a", 6.0)));
    platform::FrameLoop::Main().RunFrame();  // the clip sounds from here, the loop's time 0
    // One frame of 13 s crosses two wraps of the 6 s loop. The timer keeps the rest, 13 - 12 = 1
    // s, and A is restarted once and not twice, giving two reports with its first start.
    platform::FrameLoop::Main().SetFixedStep(13.0);
    platform::FrameLoop::Main().RunFrame();
    EXPECT_NEAR(manager->loopTimer(), 1.0f, 1e-5);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(FirstTrack, RemovingTheFirstEmptiesTheLoopAndTheNextStartsAtOnce) {
    auto a = Slot("A", Clip("a", 6.0));
    auto b = Slot("B", Clip("b", 4.0));
    auto c = Slot("C", Clip("c", 4.0));
    manager->AddSoundTrack(a);
    manager->AddSoundTrack(b);
    manager->AddSoundTrack(c);
    RunSeconds(7.0);  // all three sing since the wrap at 6 s
    // One report for A's first start, then one each for A, B and C at the wrap.
    ASSERT_EQ(reports.size(), 4u);
    // The first track carries the loop, so taking it out also lets go of B and C and sets the
    // timer back to zero.
    manager->RemoveSoundTrack(a);
    EXPECT_EQ(manager->loopTimer(), 0.0f);
    EXPECT_FALSE(manager->HasBaseTrack());
    EXPECT_EQ(manager->SyncedTrackCount(), 0u);
    // The figure of the removed slot is reset to "base" alone, idling.
    auto figure = a->GetComponent<platform::anim::SkeletonGraphicComponent>();
    EXPECT_EQ(figure->Skeleton()->GetAttachment("body"), "");
    EXPECT_EQ(figure->Skeleton()->GetAttachment("stand"), "stand-base");
    EXPECT_EQ(figure->AnimationState()->GetCurrent(0)->AnimationName(), "idle");

    // Far longer than any of the clips, so a loop that still ran would have made new reports.
    RunSeconds(20.0);
    EXPECT_EQ(manager->loopTimer(), 0.0f);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_FALSE(b->isPlaying());

    auto d = Slot("D", Clip("d", 8.0));
    // With no base track left, D takes that place: it sets the loop to 8 s and starts without
    // waiting.
    manager->AddSoundTrack(d);
    EXPECT_FLOAT_EQ(state->BeatTime, 8.0f);
    EXPECT_EQ(reports.back().slot, "D");
}

TEST_F(FirstTrack, RemovingAnUnheldSourceStillResetsItsSlot) {
    // Never added, so the manager holds nothing for it; removal must reset the slot's figure all
    // the same.
    auto stranger = Slot("S", Clip("s", 4.0));
    manager->RemoveSoundTrack(stranger);
    auto figure = stranger->GetComponent<platform::anim::SkeletonGraphicComponent>();
    EXPECT_EQ(figure->Skeleton()->GetAttachment("body"), "");
    EXPECT_EQ(figure->AnimationState()->GetCurrent(0)->AnimationName(), "idle");
    manager->RemoveSoundTrack(game::SoundSourceRef());  // ignored
}

TEST_F(FirstTrack, ArgumentErrorsLeaveTheManagerUnchanged) {
    EXPECT_THROW(manager->AddSoundTrack(game::SoundSourceRef()), foundation::ArgumentNullException);
    // A slot without a clip is a different error from a null source. Both must throw before the
    // manager takes anything in, as the checks below confirm.
    auto silent = Slot("X", nullptr);
    EXPECT_THROW(manager->AddSoundTrack(silent), foundation::InvalidOperationException);
    EXPECT_FALSE(manager->HasBaseTrack());
    EXPECT_TRUE(reports.empty());
}

TEST_F(FirstTrack, DisposedManagerHoldsItsTimerAndReplayDoesNotRegisterTwice) {
    manager->AddSoundTrack(Slot("A", Clip("a", 6.0)));
    RunSeconds(1.0);
    // Shows that the timer was running, so the zero after Dispose is a real reset.
    EXPECT_GT(manager->loopTimer(), 0.9f);
    manager->Dispose();
    EXPECT_EQ(manager->loopTimer(), 0.0f);
    RunSeconds(10.0);
    EXPECT_EQ(manager->loopTimer(), 0.0f);
    EXPECT_EQ(reports.size(), 1u);
    // Binding again after Dispose puts the manager back among the ticked objects.
    EXPECT_NO_THROW(manager->BindData());
    EXPECT_TRUE(container->Tickables().IsRegistered(manager.get()));
    RunSeconds(6.0);
    // Six seconds is one pass of the clip, so just one report joins the first.
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(FirstTrack, TheStateOwnsItsManagerWithoutARingAndTheContainerDisposesIt) {
    state->ISoundTrackManager = manager;
    manager->AddSoundTrack(Slot("A", Clip("a", 4.0)));
    // Watches the manager's lifetime without being one of its owners.
    std::weak_ptr<SoundTrackLoopsBaseOnFirstTrack> weak = manager;
    // Gives up the fixture's reference, so the state is left to keep the manager alive.
    manager.reset();
    container->Dispose();
    EXPECT_FALSE(weak.lock()->IsRunning());  // disposed by the container that built it
    RunSeconds(5.0);
    EXPECT_EQ(reports.size(), 1u);  // and no longer ticked
    // If the manager held a strong reference back to the state, the two would keep each other
    // alive and the weak pointer would not expire.
    state.reset();
    EXPECT_TRUE(weak.expired());  // nothing left to break by hand
}

// Where in its frame the first character lands: before the frame's tick, after it, or between frames.
enum class Landing { BeforeTheTick, AfterTheTick, BetweenFrames };

struct WrapCase {
    double clip;  // seconds
    Landing landing;
};

// Lets the test framework print a case readably when it fails. The landing is cast because a
// scoped enum has no stream output of its own.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.clip << " s, landing " << static_cast<int>(c.landing); }

class FirstTrackWraps : public FirstTrack, public ::testing::WithParamInterface<WrapCase> {
protected:
    // Adds the source in frame 30 (at 0.500 s), in the given place of the frame; returns the mixer
    // sample at which the source can first sound.
    int64_t LandAtHalfASecond(const game::SoundSourceRef& source, Landing landing) {
        auto& loop = platform::FrameLoop::Main();
        // Landing between frames runs all 30 frames and then adds; the other two run 29 and add
        // during the thirtieth. All of them end at frame 30.
        loop.RunFrames(landing == Landing::BetweenFrames ? 30 : 29);
        int64_t from = -1;
        auto add = [&] {
            // Read before the add: the mixer has already rendered everything before this position,
            // so the source cannot sound earlier.
            from = platform::AudioMixer::Main().renderedFrames();
            manager->AddSoundTrack(source);
        };
        if (landing == Landing::BetweenFrames) {
            add();
        } else {
            bool done = false;
            // A hook in Update runs before the manager's tick of that frame, one in LateUpdate
            // after it.
            auto hook = loop.Subscribe(landing == Landing::BeforeTheTick ? platform::FramePhase::Update : platform::FramePhase::LateUpdate,
                                       [&] {
                                           // The exchange returns the old value, so the source is
                                           // added on the first call only.
                                           if (!std::exchange(done, true)) add();
                                       });
            loop.RunFrame();
        }
        EXPECT_EQ(Frame(), 30);
        return from;
    }
};

TEST_P(FirstTrackWraps, EveryPassIsTheWholeClipForTenMinutes) {
    const auto& c = GetParam();
    auto a = Slot("A", Clip("a", c.clip));
    auto b = Slot("B", Clip("b", 2.0));
    const int64_t origin = LandAtHalfASecond(a, c.landing);
    // B comes in 3 s after A, before the first wrap of either clip length, so it has to wait for
    // that wrap.
    RunSeconds(3.0);
    manager->AddSoundTrack(b);
    RunSeconds(600.0);

    // At 48000 samples a second, 8 s makes 384000 samples and 12 s makes 576000.
    const int64_t clipSamples = std::llround(c.clip * 48000);
    auto startsA = Starts(*a);
    // Whole passes since the origin, plus one for the start at the origin itself. About 603 s of
    // an 8 s clip give 75 passes and so 76 starts; a 12 s clip gives 51.
    ASSERT_EQ(startsA.size(), static_cast<size_t>((platform::AudioMixer::Main().renderedFrames() - origin) / clipSamples + 1));
    for (size_t k = 0; k < startsA.size(); ++k)
        ASSERT_EQ(startsA[k], origin + static_cast<int64_t>(k) * clipSamples) << "start " << k << " of A";
    // The later character restarts with the first, on the same sample, from the first wrap on.
    std::vector<int64_t> wraps(startsA.begin() + 1, startsA.end());
    // An exact match also rules out extra starts of B's 2 s clip within a pass.
    EXPECT_EQ(Starts(*b), wraps);
}

// Each clip length runs with each of the three landings, since the place in the frame must not
// shift a single start.
INSTANTIATE_TEST_SUITE_P(Clips, FirstTrackWraps,
                         ::testing::Values(WrapCase{8.0, Landing::BeforeTheTick}, WrapCase{8.0, Landing::AfterTheTick},
                                           WrapCase{8.0, Landing::BetweenFrames}, WrapCase{12.0, Landing::BeforeTheTick},
                                           WrapCase{12.0, Landing::AfterTheTick}, WrapCase{12.0, Landing::BetweenFrames}));

// An unknown mode and an empty one both give null rather than an exception, so a caller has to
// check the result.
TEST(SoundTrackManagerFactory, ModeThatNamesNoManagerGivesNone) {
    auto container = platform::di::DiContainer::Create();
    EXPECT_EQ(game::SoundTrackManagerFactory::Create("SoundTrackManager", *container), nullptr);
    EXPECT_EQ(game::SoundTrackManagerFactory::Create("", *container), nullptr);
}

} // namespace
