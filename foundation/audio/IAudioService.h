// The audio contract: sounds and one music play list by asset key on pooled audio sources, with
// volumes that follow the stored sound settings. Play operations return at once; the loading and
// playing go on detached.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "foundation/audio/LoopingAudioSource.h"
#include "platform/audio/AudioClip.h"

namespace foundation {

class IAudioService {
public:
    virtual ~IAudioService() = default;

    // Plays the clip `name` once on the caller's source.
    virtual void PlaySound(const std::string& name, const AudioSourceRef& sender) = 0;
    virtual void PlaySound(const std::string& name, bool isLoop = false, float volumeScale = 1.0f,
                           float fadeSeconds = 1.0f, bool isAverage = false) = 0;
    virtual void StopAllSound() = 0;
    virtual void StopAll() = 0;
    virtual void PlayPlayList(const std::string& musicName, bool random = false, float volumeScale = 1.0f,
                              float fadeSeconds = 1.0f, bool persist = false) = 0;
    virtual void PlayPlayList(const platform::AudioClipPtr& audioClip, bool random = false, float volumeScale = 1.0f,
                              float fadeSeconds = 1.0f, bool persist = false) = 0;
    virtual void StopPlayList() = 0;
    virtual void SetPlayListTime(float time) = 0;
    // Seconds into the music; -1 without music.
    virtual float GetPlayListTime() = 0;
    virtual void SetPlayListPitch(float pitch) = 0;
    virtual void SetPlayListLoop(bool isLoop) = 0;
    virtual void PausePlayList() = 0;
    virtual void ResumePlayList() = 0;
    virtual bool IsPlayingPlayList() = 0;
    virtual void StopAllPlayList() = 0;
    virtual void PauseEverything() = 0;
    virtual void ResumeEverything() = 0;
};
BOOST_DESCRIBE_STRUCT(IAudioService, (), ())

} // namespace foundation
