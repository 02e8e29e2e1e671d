#include "game/audio/AudioServiceGroovlin.h"

#include "platform/core/Console.h"

namespace game {

AudioServiceGroovlin::AudioServiceGroovlin(std::shared_ptr<IAudioClipLoader> gameAssets) : gameAssets(std::move(gameAssets)) {}

void AudioServiceGroovlin::PlaySound(const std::string& name, const platform::Ref<platform::AudioSource>& sender) {
    PlaySoundRoutine(name, sender).Forget();
}

platform::Task<void> AudioServiceGroovlin::PlaySoundRoutine(std::string name, platform::Ref<platform::AudioSource> sender) {
    platform::AudioClipPtr clip;
    try {
        clip = co_await gameAssets->LoadClip(name);
    } catch (const std::exception& e) {
        platform::Console::Error("Unable to load load assets " + name + ", error: " + e.what());
        co_return;
    }
    auto* source = sender.Get();
    if (!source) co_return;
    source->SetClip(std::move(clip));
    // A managed looping sound: the object is switched on and the source plays from the start.
    source->gameObject().SetActive(true);
    source->SetLoop(true);
    source->Stop();
    source->Play();
}

} // namespace game
