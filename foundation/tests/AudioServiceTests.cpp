/*
 * Plays sounds and music through the audio service on top of a real asset catalog, object pool and
 * signal bus, and checks which audio sources are out of the pool and what they play. The fixture
 * builds the service from these parts and registers short clips and the source template. Loads and
 * spawns take frames to finish, so a test normally plays, lets things settle and then inspects the
 * service and the SoundManager registry. That registry is static, so its entries must be dropped
 * when a source goes back to the pool.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SoundTestSupport.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/assets/AssetSystem.h"
#include "platform/core/Console.h"

using foundation::AudioService;
using foundation::SoundManager;
using platform::Time;

namespace {

class AudioServiceTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        platform::AssetSystem::Reset();
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        // The audio-source template the content registers under "AudioSource".
        catalog.RegisterTemplate(AudioService::AudioSourceKey,
                                 [](platform::GameObject& root) { root.AddComponent<platform::AudioSource>(); });
        // The captured key points at a string literal, so the factory can safely run after the
        // loop has ended.
        for (auto [key, seconds] : {std::pair{"click", 0.5f}, {"loop", 1.0f}, {"music-a", 2.0f}, {"music-b", 2.0f}})
            catalog.RegisterAsset<platform::AudioClip>(key, [key, seconds] { return Clip(seconds, key); });
        catalog.RegisterScene("Base", [](platform::Scene) {});
        platform::SceneManager::LoadScene("Base");

        bus = std::make_shared<platform::di::SignalBus>();
        bus->DeclareSignal<foundation::UserDataLoadedSignal>();
        setting = std::make_shared<foundation::SoundSetting>();
        assets = std::make_shared<foundation::GameAssets>();
        pools = std::make_shared<foundation::ObjectPoolManager>(assets, nullptr);
        service = std::make_shared<AudioService>(bus, setting, assets, pools, std::make_shared<foundation::LogService>());
        service->Initialize();
    }
    void TearDown() override {
        // Released in reverse order of construction: the service goes before the pools and assets
        // it was given, and all of them go before the asset system is reset.
        service.reset();
        pools.reset();
        assets.reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        SoundTest::TearDown();
    }

    // Sources of the pool that are out now.
    int Spawned() const {
        // The pool counts by template object, so the template is looked up again under its key. A
        // load that is not done counts as 0, which a test could mistake for an empty pool if the
        // template was never loaded.
        auto handle = assets->LoadAssetAsync<platform::GameObject>(AudioService::AudioSourceKey, false);
        return handle.IsDone() ? pools->CountSpawned(handle.Result()) : 0;
    }
    // Lets loads and spawns complete.
    static void Settle() { Frames(3); }

    std::shared_ptr<platform::di::SignalBus> bus;
    std::shared_ptr<foundation::SoundSetting> setting;
    std::shared_ptr<foundation::GameAssets> assets;
    std::shared_ptr<foundation::ObjectPoolManager> pools;
    std::shared_ptr<AudioService> service;
};

TEST_F(AudioServiceTest, PublishesTheLatestServiceAsInstance) {
    EXPECT_EQ(AudioService::Instance(), service.get());
    // The null expected below depends on the fixture holding the last reference to the service.
    // The second reset in TearDown then does nothing.
    service.reset();
    EXPECT_EQ(AudioService::Instance(), nullptr);
}

TEST_F(AudioServiceTest, ALoopingNamePlayedTwiceWarnsAndKeepsOneSourceUntilStopAllSound) {
    platform::ConsoleCapture console;
    service->PlaySound("loop", true, 0.5f, 0.0f);
    Settle();
    ASSERT_EQ(service->LoopingSoundNameToSources().size(), 1u);
    auto first = service->LoopingSoundNameToSources()[0].second;
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(Spawned(), 1);

    // The same name is already looping, so this call only warns: no second source leaves the pool
    // and the first one plays on.
    service->PlaySound("loop", true);
    Settle();
    EXPECT_TRUE(console.Contains("You already played  looping - loop!!!!, do you want to play it again?"));
    EXPECT_EQ(Spawned(), 1);
    EXPECT_EQ(service->LoopingSoundNameToSources().size(), 1u);
    EXPECT_TRUE(first->isPlaying());

    service->StopAllSound();
    // Checked without letting frames pass, so the sources must be given back within the call
    // itself.
    EXPECT_EQ(Spawned(), 0);
    EXPECT_TRUE(service->LoopingSoundNameToSources().empty());
    EXPECT_TRUE(SoundManager::Sounds().empty());  // forgotten when given back

    // Stopping also frees the name: had its entry stayed behind, this call would be refused as a
    // repeat.
    service->PlaySound("loop", true, 1.0f, 0.0f);
    Settle();
    ASSERT_EQ(service->LoopingSoundNameToSources().size(), 1u);
    EXPECT_TRUE(service->LoopingSoundNameToSources()[0].second->isPlaying());
}

TEST_F(AudioServiceTest, AOneShotHoldsItsSourceForTheClipLengthInGameTime) {
    service->PlaySound("click");
    Settle();
    EXPECT_EQ(Spawned(), 1);
    // With game time stopped the clip's 0.5 seconds do not run down, however many frames pass. At
    // 60 frames a second, these 120 frames would be four times the clip length.
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(Spawned(), 1);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_TRUE(SoundManager::ListSoundOneshot().empty());
}

TEST_F(AudioServiceTest, MusicControlsWithoutMusicDoNothing) {
    // Without music the time reads -1, which cannot be confused with a position at the start of a
    // clip.
    EXPECT_EQ(service->GetPlayListTime(), -1.0f);
    EXPECT_FALSE(service->IsPlayingPlayList());
    service->SetPlayListPitch(2.0f);
    service->SetPlayListTime(1.0f);
    service->PausePlayList();
    service->ResumePlayList();
    service->StopPlayList();
    // The setters above must not create a source or remember a value for later music.
    EXPECT_FALSE(service->MusicAudioSource());
}

TEST_F(AudioServiceTest, ASecondPlayListStopsAndReturnsTheFirstBeforeLoadingAndFadesIn) {
    // The last two arguments are the target volume and the fade-in time in seconds.
    service->PlayPlayList("music-a", false, 1.0f, 0.5f);
    Settle();
    auto first = service->MusicAudioSource();
    ASSERT_TRUE(first);
    EXPECT_TRUE(service->IsPlayingPlayList());
    EXPECT_EQ(first->clip()->name(), "music-a");
    service->SetPlayListPitch(1.5f);
    EXPECT_FLOAT_EQ(first->pitch(), 1.5f);

    // The first music is given back inside this call, while the new source arrives only after its
    // clip has loaded; the count is therefore 0 until Settle.
    service->PlayPlayList("music-b", false, 0.8f, 1.0f);
    EXPECT_EQ(Spawned(), 0);  // back in the pool at once
    EXPECT_FALSE(first->isPlaying());
    Settle();
    auto second = service->MusicAudioSource();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->clip()->name(), "music-b");
    // A single entry shows that the first music was removed from the registry and not just
    // silenced.
    EXPECT_EQ(SoundManager::Music().size(), 1u);
    // Long enough for the one-second fade to finish, so the volume has reached its 0.8 target.
    Frames(61);
    EXPECT_FLOAT_EQ(second->volume(), 0.8f);
}

TEST_F(AudioServiceTest, OverlappingPlayListsLeaveOnlyTheLaterPlayingAndStoppable) {
    service->PlayPlayList("music-a");
    service->PlayPlayList("music-b");  // before the first has its source
    // Both loads are now in flight. Whatever order they finish in, the earlier request must not
    // leave a source behind that StopPlayList could no longer reach.
    Settle();
    ASSERT_TRUE(service->MusicAudioSource());
    EXPECT_EQ(service->MusicAudioSource()->clip()->name(), "music-b");
    EXPECT_EQ(Spawned(), 1);
    service->StopPlayList();
    EXPECT_EQ(Spawned(), 0);
    EXPECT_TRUE(platform::FindObjectsOfType<platform::AudioSource>().empty());  // nothing left out of the pool
}

TEST_F(AudioServiceTest, APooledSourceHandedOutAgainIsFreeOfItsEarlierMusicAndOneShotEntries) {
    // The pool holds one source, so every play below gets the same one back.
    service->PlayPlayList("music-a", false, 1.0f, 1.0f);
    Settle();
    auto source = service->MusicAudioSource();
    // Only a few frames of the one-second fade-in have passed, so the music is stopped in the
    // middle of a fade.
    service->StopPlayList();  // its fade-out entry would otherwise stay with the source
    service->PlaySound("loop", true, 1.0f, 0.0f);
    Settle();
    ASSERT_EQ(service->LoopingSoundNameToSources().size(), 1u);
    // Proves that the source was reused; without this, the checks below would say nothing about
    // leftover entries.
    EXPECT_EQ(service->LoopingSoundNameToSources()[0].second, source);
    // Runs past the one-second fade, so a stale fade entry would have had time to lower the volume
    // or stop the loop.
    Frames(90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    service->StopAllSound();

    service->PlaySound("click");
    Settle();
    Frames(31);  // the one-shot gives the source back
    EXPECT_EQ(Spawned(), 0);
    service->PlayPlayList("music-b", false, 1.0f, 0.0f);
    Settle();
    EXPECT_EQ(service->MusicAudioSource(), source);
    service->StopAllSound();  // stops one-shot sources: the music is none of them now
    EXPECT_TRUE(service->IsPlayingPlayList());
}

TEST_F(AudioServiceTest, LevelsFollowTheStoredSettingsOnceUserDataIsLoaded) {
    setting->MusicValue.SetValue(0.5f);
    // A stored value changes nothing before the loaded signal arrives, so the level is still 1.
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 1.0f);
    service->PlayPlayList("music-a", false, 1.0f, 0.0f);
    service->PlaySound("click");
    Settle();

    bus->Fire<foundation::UserDataLoadedSignal>();
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    // The music was started at 1.0, and the stored level scales its target: 1.0 x 0.5 = 0.5. From
    // here on, each change of the setting is followed at once.
    EXPECT_FLOAT_EQ(SoundManager::Music()[0]->TargetVolume, 0.5f);
    setting->SoundValue.SetValue(0.25f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.25f);
    // A one-shot already playing keeps the volume it started with.
    auto click = assets->LoadAssetAsync<platform::AudioClip>("click").Result();
    EXPECT_EQ(SoundManager::OneShotVolumes(click), std::vector<float>{1.0f});
    setting->MusicValue.SetValue(0.75f);
    EXPECT_FLOAT_EQ(SoundManager::Music()[0]->TargetVolume, 0.75f);

    service->Dispose();
    // After Dispose the service no longer follows the settings, so the level stays at the last
    // value it applied, 0.75.
    setting->MusicValue.SetValue(0.1f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.75f);
}

TEST_F(AudioServiceTest, PauseEverythingThenResumeEverythingLeavesEverySoundAsItWas) {
    service->PlaySound("loop", true, 1.0f, 0.0f);
    service->PlayPlayList("music-a", false, 1.0f, 0.0f);
    service->PlaySound("click");
    Settle();
    // Only looping sounds are listed here, so index 0 is the loop even though the one-shot is also
    // playing.
    auto loop = service->LoopingSoundNameToSources()[0].second;
    auto music = service->MusicAudioSource();

    service->PauseEverything();
    EXPECT_TRUE(platform::AudioListener::pause());
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    Frames(10);
    service->ResumeEverything();
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    Frames(40);  // the one-shot ends and gives its source back as usual
    // The loop and the music still hold their sources; the one-shot's release was delayed by the
    // pause, not lost.
    EXPECT_EQ(Spawned(), 2);
}

} // namespace
