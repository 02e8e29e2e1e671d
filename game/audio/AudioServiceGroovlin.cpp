#include "game/audio/AudioServiceGroovlin.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/SoundManagerExtensions.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/core/Console.h"

#include <fmt/format.h>

namespace game {

namespace {

void PlayOn(const foundation::AudioSourceRef& sender, platform::AudioClipPtr clip) {
    sender->SetClip(std::move(clip));
    foundation::SoundManagerExtensions::PlayLoopingSoundManaged(sender, 1.0f, 0.0f);
}

// Holds the load rather than the service: a load may complete after the service is gone,
// and nothing past the load needs the service.
platform::Task<void> PlaySoundRoutine(platform::AssetHandleOf<platform::AudioClip> load, std::string name,
                                      foundation::AudioSourceRef sender) {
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
    PlayOn(sender, std::move(clip));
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
    platform::AssetHandleOf<platform::AudioClip> load;
    try {
        load = gameAssets->LoadAssetAsync<platform::AudioClip>(name, true, "");
    } catch (...) {
        // Goes where the routine's own failures go.
        platform::Task<void>::FromException(std::current_exception()).Forget();
        return;
    }
    // A clip the library holds already plays at once, as the routine would play it, without a task:
    // the sound-track managers restart every track this way on each beat.
    if (load.IsDone() && load.Status() == platform::AsyncOperationStatus::Succeeded) {
        if (sender) PlayOn(sender, load.Result());
        return;
    }
    PlaySoundRoutine(std::move(load), name, sender).Forget();
}

void AudioServiceGroovlin::PlayBgm(const std::string& name, bool isLoop) {
    PlayPlayList(name, false, 1.0f, 0.2f, false);
    SetPlayListLoop(isLoop);
}

void AudioServiceGroovlin::StopBgm() { StopPlayList(); }
void AudioServiceGroovlin::PauseBgm() { PausePlayList(); }
void AudioServiceGroovlin::ResumeBgm() { ResumePlayList(); }

} // namespace game
