// What the game's sound-track managers need of the audio service: play the sound named by an
// asset key on a given audio source, looping.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"

namespace game {

class IGameAudioService {
public:
    virtual ~IGameAudioService() = default;
    // Loads the clip by key and plays it on `sender`, looping; returns before the load completes
    // when it has not been loaded yet.
    virtual void PlaySound(const std::string& name, const platform::Ref<platform::AudioSource>& sender) = 0;
};
BOOST_DESCRIBE_STRUCT(IGameAudioService, (), ())

} // namespace game
