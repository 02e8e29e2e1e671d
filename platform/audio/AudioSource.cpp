/*
 * Ties a playback core to the component's life: inactive from construction, active from OnEnable
 * to OnDisable. Awake makes sure the main mixer is rendered once per frame, however many sources
 * exist.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Time.h"
#include "platform/core/FrameLoop.h"

namespace platform {

AudioSource::AudioSource() : core_(std::make_unique<AudioSourceCore>()) { core_->SetActive(false); }

AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other), playOnAwake(other.playOnAwake), core_(std::make_unique<AudioSourceCore>()) {
    core_->SetActive(false);
    core_->SetClip(other.clip());
    core_->SetVolume(other.volume());
    core_->SetPitch(other.pitch());
    core_->SetLoop(other.loop());
    core_->SetMute(other.mute());
}

AudioSource::~AudioSource() = default;

void AudioSource::Awake() { AudioEngine::Install(); }

void AudioSource::OnEnable() {
    core_->SetActive(true);
    // Applies at every enable, not just the first.
    if (playOnAwake && core_->clip()) core_->Play();
}

void AudioSource::OnDisable() { core_->SetActive(false); }

void AudioEngine::Install() {
    static bool installed = false;
    if (installed) return;
    // A second callback would render each frame's time twice, running the audio clock at double
    // speed.
    installed = true;
    FrameLoop::Main().AddPersistent(FramePhase::PostLateUpdate,
                                    [] { AudioMixer::Main().RenderFrame(Time::unscaledDeltaTimeAsDouble()); });
}

} // namespace platform
