// An audio service for tests: keeps the name of every sound asked for and plays nothing.
#pragma once

#include <string>
#include <vector>

#include "foundation/audio/IAudioService.h"

namespace flowtest {

// Stands in for the audio service so a test can check which sounds were asked for. Both PlaySound
// overloads append the name to one list in call order, so the list does not tell which overload
// was used. The stop, pause and playlist calls leave that list alone.
class RecordingAudioService : public foundation::IAudioService {
public:
    std::vector<std::string> sounds;

    void PlaySound(const std::string& name, const foundation::AudioSourceRef&) override { sounds.push_back(name); }
    void PlaySound(const std::string& name, bool, float, float, bool) override { sounds.push_back(name); }
    void StopAllSound() override {}
    void StopAll() override {}
    void PlayPlayList(const std::string&, bool, float, float, bool) override {}
    void PlayPlayList(const platform::AudioClipPtr&, bool, float, float, bool) override {}
    void StopPlayList() override {}
    void SetPlayListTime(float) override {}
    // The answer is constant: a time given to SetPlayListTime is not kept.
    float GetPlayListTime() override { return -1; }
    void SetPlayListPitch(float) override {}
    void SetPlayListLoop(bool) override {}
    void PausePlayList() override {}
    void ResumePlayList() override {}
    bool IsPlayingPlayList() override { return false; }
    void StopAllPlayList() override {}
    void PauseEverything() override {}
    void ResumeEverything() override {}
};

} // namespace flowtest
