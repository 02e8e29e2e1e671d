#include "game/audio/AudioServiceGroovlin.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/audio/SoundManagerExtensions.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/core/Console.h"

#include <fmt/format.h>

namespace game {

namespace {

// Holds the asset library rather than the service: a load may complete after the service is gone,
// and nothing past the load needs the service.
platform::Task<void> PlaySoundRoutine(std::shared_ptr<foundation::IGameAssets> gameAssets, std::string name,
                                      foundation::AudioSourceRef sender) {
    auto load = gameAssets->LoadAssetAsync<platform::AudioClip>(name, true, "");
    platform::AudioClipPtr clip;
    // A load the library could not start comes back empty, and the library has reported it; one
    // that fails later (a key the catalog does not hold) is reported here in the library's words.
    bool started = load.IsValid();
    try {
        clip = co_await load;
    } catch (const std::exception& e) {
        if (started) platform::Console::Error(fmt::format("Unable to load load assets {0}, error: {1}", name, e.what()));
        co_return;
    }
    if (!sender) co_return;
    sender->SetClip(std::move(clip));
    foundation::SoundManagerExtensions::PlayLoopingSoundManaged(sender, 1.0f, 0.0f);
    // The sound manager starts a looping sound silent and brings it to its level on its next
    // update, a frame later when that update has run already this frame. Without a fade the level
    // is known now; waiting for it would drop the first frame of every restart.
    for (const auto& entry : foundation::SoundManager::Sounds())
        if (entry->AudioSource == sender) sender->SetVolume(entry->TargetVolume);
}

} // namespace

AudioServiceGroovlin::AudioServiceGroovlin(std::shared_ptr<platform::di::SignalBus> signalBus,
                                           std::shared_ptr<foundation::SoundSetting> soundSetting,
                                           std::shared_ptr<foundation::IGameAssets> gameAssets,
                                           std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager,
                                           std::shared_ptr<foundation::ILogService> logService)
    : foundation::AudioService(std::move(signalBus), std::move(soundSetting), std::move(gameAssets),
                               std::move(objectPoolManager), std::move(logService)) {}

void AudioServiceGroovlin::PlaySound(const std::string& name, const foundation::AudioSourceRef& sender) {
    PlaySoundRoutine(gameAssets, name, sender).Forget();
}

void AudioServiceGroovlin::PlayBgm(const std::string& name, bool isLoop) {
    PlayPlayList(name, false, 1.0f, 0.2f, false);
    SetPlayListLoop(isLoop);
}

void AudioServiceGroovlin::StopBgm() { StopPlayList(); }
void AudioServiceGroovlin::PauseBgm() { PausePlayList(); }
void AudioServiceGroovlin::ResumeBgm() { ResumePlayList(); }

} // namespace game
