// One looping sound or music under the sound manager: its source and a linear fade in real time
// towards a target volume, with the fade-out that ends it.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"

namespace foundation {

using AudioSourceRef = platform::Ref<platform::AudioSource>;

class LoopingAudioSource {
public:
    // Sets the source looping, silent and stopped; `startMultiplier` and `stopMultiplier` are the
    // fade-in and fade-out durations in seconds.
    LoopingAudioSource(AudioSourceRef audioSource, float startMultiplier, float stopMultiplier, bool persist);

    AudioSourceRef AudioSource;
    float TargetVolume = 0;
    // The caller's volume scale, before the global level is applied.
    float OriginalTargetVolume = 0;
    bool Stopping = false;
    bool Persist = false;
    // The sound manager's persist tag when the sound started.
    int Tag = 0;

    // Fades in from the current volume (0 when not playing); true when this started the source.
    bool Play(float targetVolume, bool isMusic);
    void Play(bool isMusic);
    // Starts the fade-out; only a playing source that is not already stopping.
    void Stop();
    void Pause();
    void Resume();
    // With no fade-in the source is at its level from its first sample, not a frame later.
    void SettleWithoutFade();
    // Advances the fade by the frame's unscaled time; true when the entry is finished.
    bool Update(bool isMusic);

    bool IsPaused() const { return paused; }

private:
    float startVolume = 0;
    float startMultiplier;
    float stopMultiplier;
    float currentMultiplier;
    float timestamp = 0;
    bool paused = false;
};

} // namespace foundation
