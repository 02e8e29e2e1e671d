/*
 * Checks on which frames a manager restarts looping clips when restarts fall on multiples of a
 * fixed beat. The fixture puts the beat into the shared state, gets the manager from the factory
 * and records its start reports. The timing tests then add slots, run some seconds at 60 frames a
 * second and compare the reported frames with a grid worked out by hand.
 */
#include "SoundTrackTestSupport.h"

#include <climits>

#include "foundation/utility/Exceptions.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"

using namespace soundtest;
using game::SoundTrackManagerBaseOnFixedBeatTime;

namespace {

// 9.6 s holds two beats of 4.8 s, so one boundary is skipped between restarts; 3.0 s holds none
// and gives -1. The cases 14.39 and 14.3995 bracket the rounding: 2.9979 beats count as two,
// 2.9999 as three.
TEST(FixedBeatSkipValue, WholeBeatsThatFitIntoTheClipMinusOne) {
    struct Case {
        float length, beat;
        int skip;
    };
    const Case cases[] = {
        {9.6f, 4.8f, 1},   {14.4f, 4.8f, 2},  {4.8f, 4.8f, 0},   {3.0f, 4.8f, -1}, {9.5f, 4.8f, 0},
        {8.0f, 4.0f, 1},   {5.0f, 2.5f, 1},   {2.5f, 2.5f, 0},   {14.39f, 4.8f, 1}, {14.3995f, 4.8f, 2},
        {4.0f, 0.0f, INT_MAX}, {0.0f, 0.0f, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundTrackManagerBaseOnFixedBeatTime::CalculateSkipValue(c.length, c.beat), c.skip)
            << c.length << " on " << c.beat;
    // The single-precision quotient that whole-beat rounding mends.
    EXPECT_LT(14.4f / 4.8f, 3.0f);
}

class FixedBeat : public SoundTrackTest {
protected:
    void SetUp() override {
        SoundTrackTest::SetUp();
        state->BeatTime = 4.8f;
        auto made = game::SoundTrackManagerFactory::Create(game::SoundTrackManagerFactory::FixedBeatMode, *container);
        // The cast is null unless the mode yields this very class, and it gives the tests Timer
        // and SkipCountdown. A fatal failure in SetUp keeps the test body from running.
        manager = std::dynamic_pointer_cast<SoundTrackManagerBaseOnFixedBeatTime>(made);
        ASSERT_TRUE(manager);
        manager->BindData();
        Listen(*manager);
    }
    // Frames of the reports of one slot.
    std::vector<int64_t> FramesOf(const std::string& slot) const {
        std::vector<int64_t> frames;
        for (auto& r : reports)
            if (r.slot == slot) frames.push_back(r.frame);
        return frames;
    }
    // A report may come on its grid frame or one frame later, but not earlier. The size check must
    // come first, since the loop indexes both vectors.
    static void ExpectNear(const std::vector<int64_t>& actual, const std::vector<int64_t>& grid) {
        ASSERT_EQ(actual.size(), grid.size()) << ::testing::PrintToString(actual);
        for (size_t i = 0; i < grid.size(); ++i) {
            EXPECT_GE(actual[i], grid[i]) << i;
            EXPECT_LE(actual[i], grid[i] + 1) << i;
        }
    }
    std::shared_ptr<SoundTrackManagerBaseOnFixedBeatTime> manager;
};

// Beat 4.8 s = 288 frames.
TEST_F(FixedBeat, FirstTrackRestartsAtTheFirstBoundaryThenEveryTwoBeats) {
    auto a = Slot("A", Clip("a", 9.6));
    manager->AddSoundTrack(a);
    RunSeconds(25.0);
    // Adding the track gives the start at 0. The restart at 288 is followed by one skipped
    // boundary, 576, and so on; 25 s end at frame 1500, before the next restart at 2016.
    ExpectNear(FramesOf("A"), {0, 288, 864, 1440});
    // Restarts go through the audio service, by the clip's name.
    EXPECT_EQ(assets->loads, (std::vector<std::string>{"a", "a", "a"}));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->loop());
}

TEST_F(FixedBeat, SecondTrackOfTheSameLengthJoinsTheGroup) {
    manager->AddSoundTrack(Slot("A", Clip("a", 9.6)));
    RunSeconds(6.0);
    auto b = Slot("B", Clip("b", 9.6));
    manager->AddSoundTrack(b);
    EXPECT_FALSE(b->isPlaying());
    RunSeconds(19.0);
    // B arrives at frame 360 and stays silent until A's next restart at 864.
    ExpectNear(FramesOf("B"), {864, 1440});
}

TEST_F(FixedBeat, ShorterTrackFormsANewGroupRestartingEveryBeat) {
    manager->AddSoundTrack(Slot("A", Clip("a", 9.6)));
    RunSeconds(6.0);
    manager->AddSoundTrack(Slot("B", Clip("b", 4.8)));
    RunSeconds(19.0);
    ExpectNear(FramesOf("B"), {576, 864, 1152, 1440});
    ExpectNear(FramesOf("A"), {0, 288, 864, 1440});
}

TEST_F(FixedBeat, ClipOfThreeBeatsRestartsEveryThreeBeats) {
    manager->AddSoundTrack(Slot("A", Clip("a", 14.4)));
    RunSeconds(30.0);
    // Skip value 2: after 288 the boundaries 576 and 864 pass without a restart.
    ExpectNear(FramesOf("A"), {0, 288, 1152});
}

TEST_F(FixedBeat, EmptiedGridStartsAgainAtOnceAndKeepsItsCountdowns) {
    auto a = Slot("A", Clip("a", 9.6));
    manager->AddSoundTrack(a);
    RunSeconds(5.0);  // restarted at the first boundary: countdown 1
    ASSERT_EQ(manager->SkipCountdown(1), 1);
    manager->RemoveSoundTrack(a);
    EXPECT_EQ(manager->SyncedTrackCount(), 0u);
    RunSeconds(10.0);
    EXPECT_EQ(manager->Timer(), 0.0f);
    size_t before = reports.size();
    auto b = Slot("B", Clip("b", 9.6));
    manager->AddSoundTrack(b);
    EXPECT_EQ(reports.size(), before + 1);
    EXPECT_TRUE(b->isPlaying());
    // The group counts on from 1: no restart at the next boundary, one at the second.
    int64_t start = Frame();
    RunSeconds(10.0);
    ExpectNear(FramesOf("B"), {start, start + 576});
}

TEST_F(FixedBeat, FailedRestartLoadLeavesTheSourceStopped) {
    auto a = Slot("A", Clip("a", 4.8));
    manager->AddSoundTrack(a);
    // The clip is marked as failing only after the first start, so just the restart at frame 288
    // meets the failure.
    assets->failing.insert("a");
    RunSeconds(5.0);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(FixedBeat, ArgumentErrorsLeaveTheManagerUnchanged) {
    EXPECT_THROW(manager->AddSoundTrack(game::SoundSourceRef()), foundation::ArgumentNullException);
    EXPECT_THROW(manager->AddSoundTrack(Slot("X", nullptr)), foundation::InvalidOperationException);
    EXPECT_EQ(manager->SyncedTrackCount(), 0u);
    EXPECT_FALSE(manager->SkipCountdown(0).has_value());
}

TEST_F(FixedBeat, DisposedManagerDoesNotMoveItsTimer) {
    manager->AddSoundTrack(Slot("A", Clip("a", 9.6)));
    RunSeconds(1.0);
    manager->Dispose();
    RunSeconds(10.0);
    EXPECT_EQ(manager->Timer(), 0.0f);
    // The one report is the start made by AddSoundTrack, before the disposal.
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
