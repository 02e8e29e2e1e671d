// The feature template's standard sounds and music by key, played through the running audio
// service. With no audio service running, nothing plays and the current play list stays.
#pragma once

#include <boost/describe.hpp>

#include <string>

namespace features {

class FeatureSoundServices {
public:
    virtual ~FeatureSoundServices() = default;

    virtual std::string KeySoundWin() const { return "victory"; }
    virtual std::string KeySoundLose() const { return "lose"; }
    virtual std::string KeySoundClick() const { return "click_button"; }

    virtual void PlaySoundWin() { PlaySound(KeySoundWin()); }
    virtual void PlaySoundLose() { PlaySound(KeySoundLose()); }
    virtual void PlaySoundClick() { PlaySound(KeySoundClick()); }

    // Once, with a fade of 1 second.
    void PlaySound(const std::string& key);
    // The audio service stops sounds only all at once, so every sound stops, whatever the key.
    void StopSound(const std::string& key);
    // In order, with a fade of 1 second, not kept across scenes.
    void PlayMusic(const std::string& playList);

    // The last music key played through this service.
    const std::string& CurrentPlayList() const { return currentPlayList_; }

private:
    std::string currentPlayList_;

    BOOST_DESCRIBE_CLASS(FeatureSoundServices, (), (), (), ())
};

} // namespace features
