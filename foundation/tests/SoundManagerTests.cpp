/*
 * Exercises the sound manager through its source extensions: one-shot copies, looping sounds and
 * music with fades, pausing, scene changes and forgetting a source. The calls register entries
 * with the static manager, and running frames then moves the fades and drops finished entries, so
 * most checks come after a chosen number of frames. A frame advances the clock by a sixtieth of a
 * second, which makes 60 frames one second of fading. Fades follow real time, while the one-shot
 * count follows scaled game time.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "foundation/audio/SoundManagerExtensions.h"
#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"

using foundation::SoundManager;
using namespace foundation::SoundManagerExtensions;
using platform::Time;

namespace {

class SoundManagerTest : public soundtest::SoundTest {};

TEST_F(SoundManagerTest, TenOneShotCopiesOfAClipSoundTheEleventhIsDroppedUntilTheClipLengthHasPassedInGameTime) {
    auto clip = Clip(0.5f);
    auto source = NewSource();
    // Ten is the limit for one clip. The next call adds neither a voice nor a recorded volume.
    for (int i = 0; i < 10; ++i) PlayOneShotSoundManaged(source, clip);
    EXPECT_EQ(source->Core().oneShotVoices(), 10);
    PlayOneShotSoundManaged(source, clip);
    EXPECT_EQ(source->Core().oneShotVoices(), 10);
    EXPECT_EQ(SoundManager::OneShotVolumes(clip).size(), 10u);

    // The copies count for the clip's length in game time: a stopped clock keeps them counted.
    Time::SetTimeScale(0);
    // One second of real time, twice the clip's length, yet no game time passes and the count
    // stays full.
    Frames(60);
    EXPECT_EQ(SoundManager::OneShotVolumes(clip).size(), 10u);
    PlayOneShotSoundManaged(source, clip);
    EXPECT_EQ(SoundManager::OneShotVolumes(clip).size(), 10u);

    Time::SetTimeScale(1);
    // 32 frames are about 0.53 s of game time, just past the 0.5 s clip, so all ten copies expire.
    Frames(32);
    EXPECT_TRUE(SoundManager::OneShotVolumes(clip).empty());
    PlayOneShotSoundManaged(source, clip);
    EXPECT_EQ(SoundManager::OneShotVolumes(clip).size(), 1u);
    // The same source played many times, but the list holds each source a single time.
    EXPECT_EQ(SoundManager::ListSoundOneshot().size(), 1u);  // remembered once
}

TEST_F(SoundManagerTest, AveragingTakesLargestPlusSmallestOverCopiesPlusTwoWhenTheLargestIsAboveOneHalf) {
    struct Case {
        std::vector<float> playing;
        float soundVolume;
        float expected;
    };
    const Case cases[] = {
        {{0.9f, 0.6f}, 1.0f, 0.375f},      // (0.9 + 0.6) / 4
        {{0.9f, 0.6f, 0.3f}, 1.0f, 0.24f}, // (0.9 + 0.3) / 5
        {{0.5f, 0.4f}, 1.0f, 1.0f},        // largest not above 0.5: plain level
        {{}, 0.8f, 0.8f},                  // nothing playing: plain level
    };
    for (const auto& c : cases) {
        // Starts every case with no copies counted, so the earlier cases cannot enter the average.
        ResetAll();
        auto clip = Clip(1.0f);
        auto source = NewSource();
        // These copies play before the case's level is set and without averaging, so the volumes
        // recorded for them are the listed ones.
        for (float v : c.playing) PlayOneShotSoundManaged(source, clip, v);
        SoundManager::SetSoundVolume(c.soundVolume);
        PlayOneShotSoundManaged(source, clip, 1.0f, true);
        auto volumes = SoundManager::OneShotVolumes(clip);
        // The averaged copy is recorded last, after those already playing, which is why its volume
        // is read from the back.
        ASSERT_EQ(volumes.size(), c.playing.size() + 1);
        EXPECT_NEAR(volumes.back(), c.expected, 1e-6) << "copies playing: " << c.playing.size();
    }
}

TEST_F(SoundManagerTest, LoopingSoundFadesInAndOutInRealTimeEvenWithGameTimeStopped) {
    Time::SetTimeScale(0);
    auto source = NewSource();
    source->SetClip(Clip(1.0f));
    PlayLoopingSoundManaged(source, 0.5f, 2.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    EXPECT_EQ(source->volume(), 0.0f);

    // One second into a two-second fade from 0 to 0.5 gives 0.25. The game clock stands still
    // throughout, so only real time can have moved it.
    Frames(60);
    EXPECT_NEAR(source->volume(), 0.25f, 1e-3);
    Frames(60);
    EXPECT_NEAR(source->volume(), 0.5f, 1e-3);
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);

    StopLoopingSoundManaged(source);
    // The stop reuses the two-second fade: from 0.5 it reaches 0.25 after 60 frames and 0.125
    // after 90.
    Frames(60);
    EXPECT_NEAR(source->volume(), 0.25f, 1e-3);
    SoundManager::SetSoundVolume(0.9f);  // a fading-out entry keeps its target of 0
    Frames(30);
    EXPECT_NEAR(source->volume(), 0.125f, 1e-3);
    // 121 frames in all since the stop. The extra frame carries the fade past its end, where the
    // source is stopped and its entry removed.
    Frames(31);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(SoundManager::Sounds().empty());
}

TEST_F(SoundManagerTest, ALoopingSoundWithoutFadeIsAtItsLevelFromItsFirstSample) {
    SoundManager::SetSoundVolume(0.8f);
    auto source = NewSource();
    source->SetClip(Clip(1.0f));
    PlayLoopingSoundManaged(source, 0.5f, 0.0f);
    // Own level times sound level: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);  // not silent until the manager's next update
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
}

TEST_F(SoundManagerTest, StoppingASourceWithoutEntryStopsItAtOnce) {
    auto source = NewSource();
    source->SetClip(Clip(1.0f));
    // Played directly on the source, so the manager has no entry that could fade out.
    source->Play();
    StopLoopingSoundManaged(source);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundManagerTest, ASecondLoopingMusicCrossFadesAndTheMusicLevelRetargetsOnlyOnChange) {
    auto first = NewSource("first");
    auto second = NewSource("second");
    first->SetClip(Clip(1.0f));
    second->SetClip(Clip(1.0f));
    PlayLoopingMusicManaged(first, 1.0f, 1.0f, false);
    // 60 frames cover the one-second fade and one more finishes it, so the level is exact instead
    // of near.
    Frames(61);
    EXPECT_FLOAT_EQ(first->volume(), 1.0f);

    PlayLoopingMusicManaged(second, 0.8f, 1.0f, false);
    // Halfway through both fades: the first falls from 1.0 to 0.5 while the second rises to half
    // of 0.8.
    Frames(30);
    EXPECT_NEAR(first->volume(), 0.5f, 1e-3);
    EXPECT_NEAR(second->volume(), 0.4f, 1e-3);
    Frames(31);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FLOAT_EQ(second->volume(), 0.8f);
    ASSERT_EQ(SoundManager::Music().size(), 1u);

    // The level is 1.0 already, so nothing is recomputed and the target stays at 0.8.
    SoundManager::SetMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(SoundManager::Music()[0]->TargetVolume, 0.8f);
    // A real change rescales the target from the entry's own level: 0.8 * 0.5 = 0.4.
    SoundManager::SetMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(SoundManager::Music()[0]->TargetVolume, 0.4f);
    Frames(1);  // the finished fade jumps to the new level
    EXPECT_FLOAT_EQ(second->volume(), 0.4f);
}

TEST_F(SoundManagerTest, PauseAllAndFocusLossHoldLoopingSoundsAndMusicUntilResumed) {
    auto sound = NewSource("sound");
    auto music = NewSource("music");
    sound->SetClip(Clip(1.0f));
    music->SetClip(Clip(1.0f));
    PlayLoopingSoundManaged(sound, 1.0f, 0.0f);
    PlayLoopingMusicManaged(music, 1.0f, 0.0f, false);
    Frames(1);

    SoundManager::PauseAll();
    // Neither source reports playing during these frames, yet the entries must survive or there
    // would be nothing to resume.
    Frames(5);  // a paused sound is not finished
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(SoundManager::Sounds().size(), 1u);
    SoundManager::ResumeAll();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(music->isPlaying());

    platform::Application::RaiseFocus(false);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    platform::Application::RaiseFocus(true);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(music->isPlaying());

    // With this switched off, losing focus no longer pauses anything.
    SoundManager::SetPauseSoundsOnApplicationPause(false);
    platform::Application::RaiseFocus(false);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, SceneLoadsKeepPersistedMusicAndEndItAfterItsFadeOutInALaterScene) {
    platform::SceneManager::RegisterScene("SoundLevel", [](platform::Scene) {});
    platform::ConsoleCapture console;
    auto& holder = platform::GameObject::Create("holder");
    // Created as a child on purpose: persisting has to detach it from its parent, or it would go
    // down with the holder's scene.
    auto& musicObject = platform::GameObject::Create("music", &holder.transform());
    auto music = musicObject.AddComponent<platform::AudioSource>();
    music->SetClip(Clip(1.0f));
    auto sound = NewSource("sound");
    sound->SetClip(Clip(1.0f));
    auto oneShot = NewSource("oneShot");
    auto oneShotClip = Clip(1.0f);

    PlayLoopingMusicManaged(music, 1.0f, 0.5f, true);
    PlayLoopingSoundManaged(sound, 1.0f, 0.5f);
    PlayOneShotSoundManaged(oneShot, oneShotClip);
    // The instance ID keeps the new name unique among objects of the same name.
    const std::string persistedName = "PersistedBySoundManager-music-" + std::to_string(musicObject.GetInstanceID());
    EXPECT_EQ(musicObject.name(), persistedName);
    EXPECT_EQ(musicObject.transform().parent(), nullptr);

    platform::SceneManager::LoadScene("SoundLevel");  // before any frame: ignored
    EXPECT_EQ(SoundManager::PersistTag(), 0);
    Frames(1);
    platform::SceneManager::LoadScene("SoundLevel");
    // The tag counts the scene loads that were accepted; the ignored one above did not raise it.
    EXPECT_EQ(SoundManager::PersistTag(), 1);
    EXPECT_TRUE(console.Contains("Reloaded level, new sound manager persist tag: 1"));
    platform::SceneManager::LoadScene("SoundLevel");  // again before a frame: ignored
    EXPECT_EQ(SoundManager::PersistTag(), 1);

    EXPECT_TRUE(SoundManager::Sounds().empty());
    EXPECT_TRUE(SoundManager::OneShotVolumes(oneShotClip).empty());
    EXPECT_TRUE(SoundManager::ListSoundOneshot().empty());
    // The set of persisted sounds is emptied by the load, while the music entry itself stays in
    // the list and keeps playing.
    EXPECT_TRUE(SoundManager::PersistedSounds().empty());
    ASSERT_EQ(SoundManager::Music().size(), 1u);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(sound);  // went with its scene

    StopLoopingMusicManaged(music);
    // The 0.5 s fade takes 30 frames. Because the music was started under an earlier tag,
    // finishing the fade destroys its object as well as stopping it.
    Frames(32);
    EXPECT_TRUE(console.Contains("Destroying persisted audio from previous scene: " + persistedName));
    EXPECT_FALSE(music);
    EXPECT_TRUE(SoundManager::Music().empty());
}

TEST_F(SoundManagerTest, AForgottenSourceIsLeftAloneByItsFormerEntries) {
    auto source = NewSource();
    source->SetClip(Clip(1.0f));
    PlayOneShotSoundManaged(source, Clip(1.0f));
    PlayLoopingMusicManaged(source, 1.0f, 0.5f, false);
    // Completes the 0.5 s fade in, so the stop that follows begins a full fade out.
    Frames(31);
    StopLoopingMusicManaged(source);  // fading out
    // Called in mid-fade, when an entry left behind would go on lowering the volume and finally
    // stop the source.
    SoundManager::ForgetSource(source);
    EXPECT_TRUE(SoundManager::Music().empty());
    EXPECT_TRUE(SoundManager::ListSoundOneshot().empty());

    // The same source now carries a looping sound: neither the music fade nor the one-shot stop reaches it.
    PlayLoopingSoundManaged(source, 1.0f, 0.0f);
    // One second is twice the forgotten fade, long enough for a leftover entry to have silenced
    // the source.
    Frames(60);
    SoundManager::StopAllOneShotSound();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

} // namespace
