/*
 * Drives the game's audio service through a shared fixture that supplies the service, its assets,
 * audio sources and simulated time. A sound request loads a clip by key, puts it on the source it
 * was given, and enters that source with the static sound manager, which then governs its volume
 * and pausing. Loads may finish at once or on a later frame, so several tests run time between the
 * request and the check. Music goes through a play list instead, with a source of its own.
 */
#include "SoundTrackTestSupport.h"

#include "platform/core/Console.h"

using namespace soundtest;

namespace {

using GameAudio = SoundTrackTest;

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the text twice
// counts once.
int LinesWith(const platform::ConsoleCapture& console, const std::string& text) {
    int n = 0;
    for (auto& line : console.Texts()) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(GameAudio, LoadedClipPlaysLoopingUnderTheSoundManagerAtOnce) {
    auto a = Slot("A", Clip("a", 1.0));
    Clip("b", 2.0);
    // Looping is switched off first, so the later check proves that PlaySound turned it on.
    a->SetLoop(false);
    audio->PlaySound("b", a);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->loop());
    EXPECT_EQ(a->clip()->name(), "b");
    ASSERT_EQ(foundation::SoundManager::Sounds().size(), 1u);
    EXPECT_EQ(foundation::SoundManager::Sounds()[0]->AudioSource, a);
    // No fade: full level at once (a restart loses no frame), and the sound level applies to it.
    EXPECT_FLOAT_EQ(a->volume(), 1.0f);
    // The new level reaches the source after a frame has run: full volume 1.0 times 0.25 gives
    // 0.25. Playing again must keep 0.25 at once, not jump back to full.
    foundation::SoundManager::SetSoundVolume(0.25f);
    RunSeconds(1.0 / 60);
    EXPECT_FLOAT_EQ(a->volume(), 0.25f);
    audio->PlaySound("b", a);
    EXPECT_FLOAT_EQ(a->volume(), 0.25f);
    // Pausing the manager stops this source because PlaySound entered it there.
    foundation::SoundManager::PauseAll();
    EXPECT_FALSE(a->isPlaying());
    foundation::SoundManager::ResumeAll();
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(GameAudio, PlayingAgainStartsTheSourceFromTheBeginning) {
    auto a = Slot("A", Clip("a", 4.0));
    audio->PlaySound("a", a);
    RunSeconds(1.0);
    platform::AudioMixer::Main().Render(48000);
    audio->PlaySound("a", a);
    EXPECT_EQ(foundation::SoundManager::Sounds().size(), 1u) << "the earlier entry of the source is replaced";
    EXPECT_TRUE(a->isPlaying());
    RunSeconds(0.1);
    // The source is playing with or without a restart, since the clip lasts 4 seconds and only 1
    // has passed. The two Started events are what tell a restart from a request that was ignored.
    int starts = 0;
    for (auto& e : a->Core().events()) starts += e.kind == platform::AudioSourceEventKind::Started;
    EXPECT_EQ(starts, 2);
}

TEST_F(GameAudio, FailedLoadLeavesTheSourceAsItIs) {
    auto a = Slot("A", Clip("a", 1.0));
    audio->PlaySound("a", a);
    // Capturing starts after the good play, so the counts below cover just the failing requests.
    platform::ConsoleCapture console;
    audio->PlaySound("missing", a);
    RunSeconds(0.1);
    EXPECT_EQ(a->clip()->name(), "a");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(LinesWith(console, "Unable to load load assets missing, error: "), 1) << ::testing::PrintToString(console.Texts());
    // A load the library could not even start is reported once, by the library.
    assets->failing.insert("broken");
    audio->PlaySound("broken", a);
    RunSeconds(0.1);
    EXPECT_EQ(a->clip()->name(), "a");
    // No line names this key, whereas the missing key above gave one: the service adds no message
    // of its own for a load that did not start.
    EXPECT_EQ(LinesWith(console, "broken"), 0);
}

// The later request finishes first because clip "a" loads at once. When "slow" completes it
// replaces "a", although it was asked for earlier, and the source still has a single entry in the
// manager.
TEST_F(GameAudio, TheLoadCompletingLastDecidesTheClip) {
    auto a = Slot("A", Clip("a", 1.0));
    Clip("slow", 2.0, false);
    audio->PlaySound("slow", a);
    EXPECT_FALSE(a->isPlaying()) << "the load completes on a later frame";
    audio->PlaySound("a", a);
    EXPECT_EQ(a->clip()->name(), "a");
    RunSeconds(0.1);
    EXPECT_EQ(a->clip()->name(), "slow");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(foundation::SoundManager::Sounds().size(), 1u);
}

TEST_F(GameAudio, LoadOutlivingTheServiceTouchesNothingOfIt) {
    auto a = Slot("A", Clip("a", 1.0));
    Clip("slow", 2.0, false);
    audio->PlaySound("slow", a);
    // The service goes away while its load is pending. The completion must still put the clip on
    // the source, which the test keeps alive, without reaching into the service.
    container->Dispose();
    audio.reset();
    container = platform::di::DiContainer::Create();
    RunSeconds(0.1);
    EXPECT_EQ(a->clip()->name(), "slow");
}

TEST_F(GameAudio, MusicShortcutsDriveThePlayList) {
    // The music source is created from this template, so it must be registered before the first
    // PlayBgm.
    platform::AssetSystem::Catalog().RegisterTemplate(foundation::AudioService::AudioSourceKey, [](platform::GameObject& root) {
        root.AddComponent<platform::AudioSource>();
    });
    Clip("song", 3.0);
    audio->PlayBgm("song", true);
    RunSeconds(0.5);
    ASSERT_TRUE(audio->MusicAudioSource());
    EXPECT_EQ(audio->MusicAudioSource()->clip()->name(), "song");
    EXPECT_TRUE(audio->MusicAudioSource()->loop());
    EXPECT_TRUE(audio->IsPlayingPlayList());
    audio->PauseBgm();
    EXPECT_FALSE(audio->MusicAudioSource()->isPlaying());
    audio->ResumeBgm();
    EXPECT_TRUE(audio->MusicAudioSource()->isPlaying());
    audio->StopBgm();
    // Time has to run after the stop before the music source is gone.
    RunSeconds(0.5);
    EXPECT_FALSE(audio->MusicAudioSource());
}

} // namespace
