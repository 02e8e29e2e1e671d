// Forwarders that hand an audio source to the sound manager: `source` first, as the callers'
// extension form.
#pragma once

#include "foundation/audio/LoopingAudioSource.h"
#include "platform/audio/AudioClip.h"

namespace foundation::SoundManagerExtensions {

// Lets callers play and stop audio sources through the sound manager with free functions;
// one-shots play at once, while looping audio fades in and out.
void PlayOneShotSoundManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip);
// With isAverage the volume comes from the copies of the clip already counted, once the loudest of
// them is above 0.5.
void PlayOneShotSoundManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip, float volumeScale,
                             bool isAverage = false);
void PlayOneShotMusicManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip);
void PlayOneShotMusicManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip, float volumeScale);
void PlayLoopingSoundManaged(const AudioSourceRef& source);
void PlayLoopingSoundManaged(const AudioSourceRef& source, float volumeScale, float fadeSeconds);
void PlayLoopingMusicManaged(const AudioSourceRef& source);
// With persist the source's object is renamed, detached from its parent and kept across scene
// loads.
void PlayLoopingMusicManaged(const AudioSourceRef& source, float volumeScale, float fadeSeconds, bool persist);
void StopLoopingSoundManaged(const AudioSourceRef& source);
void StopLoopingMusicManaged(const AudioSourceRef& source);

} // namespace foundation::SoundManagerExtensions
