/*
 * Passes each call straight to the matching SoundManager method, keeping no state of its own; the
 * short forms fill in full volume scale and, for looping audio, a one-second fade.
 */
#include "foundation/audio/SoundManagerExtensions.h"

#include "foundation/audio/SoundManager.h"

namespace foundation::SoundManagerExtensions {

// No averaging: each copy goes out at the sound level itself until the clip's duplicate cap is
// met.
void PlayOneShotSoundManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip) {
    SoundManager::PlayOneShotSound(source, clip, 1.0f, false);
}
void PlayOneShotSoundManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip, float volumeScale,
                             bool isAverage) {
    SoundManager::PlayOneShotSound(source, clip, volumeScale, isAverage);
}
void PlayOneShotMusicManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip) {
    SoundManager::PlayOneShotMusic(source, clip, 1.0f);
}
void PlayOneShotMusicManaged(const AudioSourceRef& source, const platform::AudioClipPtr& clip, float volumeScale) {
    SoundManager::PlayOneShotMusic(source, clip, volumeScale);
}
void PlayLoopingSoundManaged(const AudioSourceRef& source) { SoundManager::PlayLoopingSound(source, 1.0f, 1.0f); }
void PlayLoopingSoundManaged(const AudioSourceRef& source, float volumeScale, float fadeSeconds) {
    SoundManager::PlayLoopingSound(source, volumeScale, fadeSeconds);
}
// Other looping music fades out as this fades in, and the source is not kept across scene loads.
void PlayLoopingMusicManaged(const AudioSourceRef& source) {
    SoundManager::PlayLoopingMusic(source, 1.0f, 1.0f, false);
}
void PlayLoopingMusicManaged(const AudioSourceRef& source, float volumeScale, float fadeSeconds, bool persist) {
    SoundManager::PlayLoopingMusic(source, volumeScale, fadeSeconds, persist);
}
// Finds the entry in the sound list only, so music has to be stopped through the music form to
// fade.
void StopLoopingSoundManaged(const AudioSourceRef& source) { SoundManager::StopLoopingSound(source); }
void StopLoopingMusicManaged(const AudioSourceRef& source) { SoundManager::StopLoopingMusic(source); }

} // namespace foundation::SoundManagerExtensions
