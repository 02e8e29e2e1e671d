/*
 * Runs a volume fade on one audio source, one step per Update call. Play and Stop set the fade's
 * start volume, target and duration and zero its clock; Update then moves the volume and, once a
 * fade-out has reached 0, stops the source. The caller has to keep calling Update and drop the
 * entry when it returns true.
 */
#include "foundation/audio/LoopingAudioSource.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace foundation {

LoopingAudioSource::LoopingAudioSource(AudioSourceRef audioSource, float startMultiplier, float stopMultiplier,
                                       bool persist)
    : AudioSource(std::move(audioSource)),
      Persist(persist),
      startMultiplier(startMultiplier),
      stopMultiplier(stopMultiplier),
      currentMultiplier(startMultiplier) {
    if (AudioSource) {
        AudioSource->SetLoop(true);
        AudioSource->SetVolume(0);
        AudioSource->Stop();
    }
}

bool LoopingAudioSource::Play(float targetVolume, bool /*isMusic*/) {
    if (!AudioSource) return false;
    startVolume = AudioSource->isPlaying() ? AudioSource->volume() : 0.0f;
    AudioSource->SetVolume(startVolume);
    AudioSource->SetLoop(true);
    TargetVolume = OriginalTargetVolume = targetVolume;
    Stopping = false;
    currentMultiplier = startMultiplier;
    timestamp = 0;
    // A source already playing is not restarted: it fades on from its present volume.
    if (AudioSource->isPlaying()) return false;
    AudioSource->Play();
    return true;
}

void LoopingAudioSource::Play(bool /*isMusic*/) { Play(1.0f, false); }

void LoopingAudioSource::Stop() {
    // A second call during the fade-out would restart its clock and draw it out, so it is ignored.
    if (!AudioSource || !AudioSource->isPlaying() || Stopping) return;
    startVolume = AudioSource->volume();
    TargetVolume = 0;
    Stopping = true;
    currentMultiplier = stopMultiplier;
    timestamp = 0;
}

void LoopingAudioSource::Pause() {
    if (!AudioSource || paused || !AudioSource->isPlaying()) return;
    paused = true;
    AudioSource->Pause();
}

void LoopingAudioSource::Resume() {
    if (!paused) return;
    paused = false;
    if (AudioSource) AudioSource->UnPause();
}

void LoopingAudioSource::SettleWithoutFade() {
    if (AudioSource && !Stopping && currentMultiplier <= 0) AudioSource->SetVolume(TargetVolume);
}

bool LoopingAudioSource::Update(bool isMusic) {
    if (AudioSource && AudioSource->isPlaying()) {
        timestamp += platform::Time::unscaledDeltaTime();
        // A zero duration jumps to the target at once (and 0/0 must not reach the volume).
        float t = currentMultiplier > 0 ? std::clamp(timestamp / currentMultiplier, 0.0f, 1.0f) : 1.0f;
        // From 0 to a target of 0.8 over 2 seconds, 0.5 seconds in gives t = 0.25 and volume 0.2.
        // At t = 1 a fade-out lands on exactly 0, which the test below relies on.
        float volume = startVolume + (TargetVolume - startVolume) * t;
        AudioSource->SetVolume(volume);
        if (volume == 0.0f && Stopping) {
            AudioSource->Stop();
            Stopping = false;
            return true;
        }
        return false;
    }
    // Idle music is kept; an idle sound is finished unless it was paused through Pause.
    if (isMusic) return false;
    return !paused;
}

} // namespace foundation
