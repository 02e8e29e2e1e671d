// The sound manager: plays one-shot and looping sounds and music on audio sources that its callers
// own, with two global levels (sound, music), fades in real time, a cap on simultaneous copies of
// one clip, pause and resume of everything, and tidying on scene loads. Its state is shared; the
// component, made on first use on an object that survives scene loads, gives it frames, focus
// changes and scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/audio/LoopingAudioSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Subscription.h"
#include "platform/engine/Component.h"

namespace foundation {

class SoundManager : public platform::Component {
public:
    // Prefix of the object name of a source kept across scene loads.
    static constexpr const char* PersistPrefix = "PersistedBySoundManager-";
    // Name of the object that carries the component.
    static constexpr const char* ObjectName = "SoundManager";

    static inline int MaxDuplicateAudioClips = 10;
    static inline bool StopSoundsOnLevelLoad = true;

    static void PlayOneShotSound(const AudioSourceRef& source, const platform::AudioClipPtr& clip);
    static void PlayOneShotSound(const AudioSourceRef& source, const platform::AudioClipPtr& clip, float volumeScale,
                                 bool isAverage);
    static void PlayLoopingSound(const AudioSourceRef& source);
    static void PlayLoopingSound(const AudioSourceRef& source, float volumeScale, float fadeSeconds);
    static void PlayOneShotMusic(const AudioSourceRef& source, const platform::AudioClipPtr& clip);
    static void PlayOneShotMusic(const AudioSourceRef& source, const platform::AudioClipPtr& clip, float volumeScale);
    static void PlayLoopingMusic(const AudioSourceRef& source);
    static void PlayLoopingMusic(const AudioSourceRef& source, float volumeScale, float fadeSeconds, bool persist);

    // Fades the source's entry out; a source without an entry is stopped at once.
    static void StopLoopingSound(const AudioSourceRef& source);
    static void StopLoopingMusic(const AudioSourceRef& source);
    static void StopAllLoopingSounds();
    static void StopAllLoopingMusics();
    // Stops every one-shot music source at once.
    static void StopAllNonLoopingSounds();
    static void StopAllOneShotSound();
    static void StopAll();
    static void PauseAll();
    static void ResumeAll();

    // Drops every entry that names `source` (looping sound, music, one-shot music, persisted,
    // one-shot sound sources) without touching the source. A source handed to someone else (a pool)
    // must be forgotten first, or a stale entry would later fade or stop the new user's sound.
    static void ForgetSource(const AudioSourceRef& source);

    static float SoundVolume();
    static void SetSoundVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool PauseSoundsOnApplicationPause();
    static void SetPauseSoundsOnApplicationPause(bool value);

    // Puts the shared state back to its start (run once when the engine starts, and by tests).
    static void RunOnRuntimeInitialized();

    // Read side of the shared state (inspection and tests).
    static const std::vector<std::shared_ptr<LoopingAudioSource>>& Sounds();
    static const std::vector<std::shared_ptr<LoopingAudioSource>>& Music();
    static const std::vector<AudioSourceRef>& MusicOneShot();
    static const std::vector<AudioSourceRef>& ListSoundOneshot();
    static const std::vector<std::shared_ptr<LoopingAudioSource>>& PersistedSounds();
    // Volumes of the copies of `clip` counted as playing now.
    static std::vector<float> OneShotVolumes(const platform::AudioClipPtr& clip);
    static int PersistTag();
    // The component; none before the first play.
    static platform::Ref<SoundManager> Instance();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    static void EnsureCreated();
    static void PlayLooping(const AudioSourceRef& source, std::vector<std::shared_ptr<LoopingAudioSource>>& list,
                            float volumeScale, float fadeSeconds, bool persist, bool stopAll);
    static void StopLooping(const AudioSourceRef& source, std::vector<std::shared_ptr<LoopingAudioSource>>& list);
    static void UpdateSounds();
    static void UpdateMusic();
    static void OnSceneLoaded();
    static void ReleaseCountedCopies();

    platform::Subscription sceneLoaded_;
};

} // namespace foundation
