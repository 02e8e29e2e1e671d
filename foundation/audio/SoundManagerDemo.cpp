/*
 * Ties scene controls to the sound manager. Start subscribes to whichever sliders are set, and
 * each change writes the slider's value to the shared level; play calls look a source up by index
 * and pass it on. The subscriptions last until OnDestroy.
 */
#include "foundation/audio/SoundManagerDemo.h"

#include "foundation/audio/SoundManager.h"
#include "foundation/audio/SoundManagerExtensions.h"

namespace foundation {

SoundManagerDemo::SoundManagerDemo(const SoundManagerDemo& other)
    : Cloneable(other),
      SoundSlider(other.SoundSlider),
      MusicSlider(other.MusicSlider),
      PersistToggle(other.PersistToggle),
      SoundAudioSources(other.SoundAudioSources),
      MusicAudioSources(other.MusicAudioSources) {}

void SoundManagerDemo::Start() {
    // The callbacks hold this object's bare address, so OnDestroy has to end both subscriptions.
    if (SoundSlider) soundSliderChanged_ = SoundSlider->onValueChanged.Subscribe([this](float) { SoundVolumeChanged(); });
    if (MusicSlider) musicSliderChanged_ = MusicSlider->onValueChanged.Subscribe([this](float) { MusicVolumeChanged(); });
}

void SoundManagerDemo::OnDestroy() {
    soundSliderChanged_.End();
    musicSliderChanged_.End();
}

AudioSourceRef SoundManagerDemo::At(const std::vector<AudioSourceRef>& sources, int index) {
    // An empty reference stands for a bad index, so callers need one test for it and for a
    // destroyed source.
    if (index < 0 || static_cast<size_t>(index) >= sources.size()) return {};
    return sources[static_cast<size_t>(index)];
}

void SoundManagerDemo::PlaySound(int index) {
    auto source = At(SoundAudioSources, index);
    if (!source || !source->clip()) return;
    SoundManagerExtensions::PlayOneShotSoundManaged(source, source->clip());
}

void SoundManagerDemo::PlayMusic(int index) {
    auto source = At(MusicAudioSources, index);
    if (!source) return;
    // With no toggle set, music does not persist.
    bool persist = PersistToggle && PersistToggle->isOn();
    SoundManagerExtensions::PlayLoopingMusicManaged(source, 1.0f, 1.0f, persist);
}

void SoundManagerDemo::SoundVolumeChanged() {
    if (SoundSlider) SoundManager::SetSoundVolume(SoundSlider->value());
}

void SoundManagerDemo::MusicVolumeChanged() {
    if (MusicSlider) SoundManager::SetMusicVolume(MusicSlider->value());
}

} // namespace foundation
