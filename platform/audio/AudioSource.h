// The audio source component: a source of sound on a scene object. It plays only while its object
// is active and the component enabled; its playback state lives in an AudioSourceCore mixed by the
// main mixer.
#pragma once

#include <memory>

#include "platform/audio/AudioSourceCore.h"
#include "platform/engine/Component.h"

namespace platform {

class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource();
    // A copy takes the settings (clip, volume, pitch, loop, mute, playOnAwake), not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return core_->clip(); }
    void SetClip(AudioClipPtr clip) { core_->SetClip(std::move(clip)); }
    float volume() const { return core_->volume(); }
    void SetVolume(float volume) { core_->SetVolume(volume); }
    float pitch() const { return core_->pitch(); }
    void SetPitch(float pitch) { core_->SetPitch(pitch); }
    bool loop() const { return core_->loop(); }
    void SetLoop(bool loop) { core_->SetLoop(loop); }
    bool mute() const { return core_->mute(); }
    void SetMute(bool mute) { core_->SetMute(mute); }
    float time() const { return core_->time(); }
    void SetTime(float seconds) { core_->SetTime(seconds); }
    int timeSamples() const { return core_->timeSamples(); }
    void SetTimeSamples(int samples) { core_->SetTimeSamples(samples); }

    bool playOnAwake = false;

    // False when stopped, paused or finished, and while the object is inactive or the component disabled.
    bool isPlaying() const { return core_->isPlaying(); }
    void Play() { core_->Play(); }
    void PlayScheduled(double dspTime) { core_->PlayScheduled(dspTime); }
    void Stop() { core_->Stop(); }
    void Pause() { core_->Pause(); }
    void UnPause() { core_->UnPause(); }
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f) { core_->PlayOneShot(std::move(clip), volumeScale); }

    AudioSourceCore& Core() { return *core_; }
    const AudioSourceCore& Core() const { return *core_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<AudioSourceCore> core_;
};

// Renders the main mixer's share of audio at the end of every frame, from the unscaled frame step,
// so the audio clock ignores the time scale. Installed once; it survives frame-loop resets.
class AudioEngine {
public:
    static void Install();
};

} // namespace platform
