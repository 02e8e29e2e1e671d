/*
 * Covers four further managers, checking either the number of start reports or the exact output
 * samples at which the mixer started a source. The managers that need ticks live on the test's
 * stack and are added to the container's tickables, so that running frames drives them; the
 * independent one gets no such registration.
 */
#include "SoundTrackTestSupport.h"

#include "foundation/utility/Exceptions.h"
#include "game/soundtrack/IndependentSoundTrackManager.h"
#include "game/soundtrack/ScheduledSoundTrackManagers.h"
#include "game/soundtrack/SoundTrackManagerForceUpdateAtFixedBeatTime.h"

using namespace soundtest;

namespace {

using Others = SoundTrackTest;

// Returns the output sample of the start with zero-based index nth, or -1 when there were fewer
// starts. The kind is tested first, so other events don't advance the count.
int64_t FirstStartSample(const platform::AudioSource& source, size_t nth = 0) {
    size_t seen = 0;
    for (auto& e : source.Core().events())
        if (e.kind == platform::AudioSourceEventKind::Started && seen++ == nth) return e.outputSample;
    return -1;
}

TEST_F(Others, ForceUpdateReportsTheFirstRestartTwice) {
    game::SoundTrackManagerForceUpdateAtFixedBeatTime manager(*skins, *state);
    Listen(manager);
    // The empty deleter lets a shared pointer refer to a manager on the stack without owning it.
    // The manager is declared first and so outlives this registration.
    auto ticking = container->Tickables().Add(std::shared_ptr<platform::di::ITickable>(&manager, [](auto*) {}));
    manager.BindData();
    manager.AddSoundTrack(Slot("A", Clip("a", 9.6)));
    EXPECT_EQ(reports.size(), 1u);
    RunSeconds(4.85);
    // 4.85 s are 291 frames, enough to pass the restart at 288: one start report plus two for that
    // restart. The following restart adds a single one.
    EXPECT_EQ(reports.size(), 3u);
    RunSeconds(4.8);
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(Others, PreplayStartsOnTheNextBeatOfTheAudioClockExactly) {
    platform::AudioMixer::Main().Render(484800);  // audio clock at 10.1 s
    game::SoundTrackManagerPreplay manager;
    auto a = Slot("A", Clip("a", 0.2));
    manager.AddSoundTrack(a);
    ASSERT_EQ(manager.Tracks().size(), 1u);
    EXPECT_NEAR(manager.Tracks()[0].NextPlayTime, 10.0 + 1.0 / 3.0, 1e-6);
    auto ticking = container->Tickables().Add(std::shared_ptr<platform::di::ITickable>(&manager, [](auto*) {}));
    RunSeconds(1.0);
    // 10 1/3 s on the 48 kHz clock, then the next beat once the 0.2 s clip has ended.
    EXPECT_EQ(FirstStartSample(*a, 0), 496000);
    EXPECT_EQ(FirstStartSample(*a, 1), 512000);
    EXPECT_THROW(manager.AddSoundTrack(game::SoundSourceRef()), foundation::ArgumentNullException);
}

TEST_F(Others, ScheduledManagerKeepsLaterTracksOnTheMastersLoop) {
    game::SoundTrackManager manager;
    auto ticking = container->Tickables().Add(std::shared_ptr<platform::di::ITickable>(&manager, [](auto*) {}));
    RunSeconds(0.5);
    auto master = Slot("M", Clip("m", 4.0));
    // Read before the master is added, since its first start is expected on exactly this sample.
    int64_t at = platform::AudioMixer::Main().renderedFrames();
    manager.AddSoundTrack(master);
    RunSeconds(1.0);
    auto other = Slot("O", Clip("o", 2.0));
    manager.AddSoundTrack(other);
    RunSeconds(8.0);
    EXPECT_EQ(FirstStartSample(*master, 0), at);
    EXPECT_EQ(FirstStartSample(*master, 1), at + 192000);
    // The other track, added a second later, waits for the master's loop point at 4 s (192000
    // samples) and then repeats at its own length of 2 s (96000).
    EXPECT_EQ(FirstStartSample(*other, 0), at + 192000);
    EXPECT_EQ(FirstStartSample(*other, 1), at + 192000 + 96000);
}

TEST_F(Others, IndependentTracksLoopOnTheirOwnWithoutReports) {
    EXPECT_THROW(game::IndependentSoundTrackManager(nullptr, skins), foundation::ArgumentNullException);
    game::IndependentSoundTrackManager manager(audio, skins);
    Listen(manager);
    auto a = Slot("A", Clip("a", 1.0));
    manager.AddSoundTrack(a);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->loop());
    RunSeconds(3.0);
    // A 1 s clip still playing after 3 s must have looped.
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(reports.empty());
    manager.RemoveSoundTrack(a);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(manager.Tracks().empty());
    EXPECT_THROW(manager.RemoveSoundTrack(game::SoundSourceRef()), foundation::ArgumentNullException);
    EXPECT_THROW(manager.AddSoundTrack(game::SoundSourceRef()), foundation::ArgumentNullException);
}

} // namespace
