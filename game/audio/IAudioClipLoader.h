// Loads audio clips by asset key; one clip per key, shared by every caller.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "platform/async/Task.h"
#include "platform/audio/AudioClip.h"

namespace game {

class IAudioClipLoader {
public:
    virtual ~IAudioClipLoader() = default;
    // Completes at once for a key loaded before; fails for a key without a clip.
    virtual platform::Task<platform::AudioClipPtr> LoadClip(const std::string& key) = 0;
};
BOOST_DESCRIBE_STRUCT(IAudioClipLoader, (), ())

} // namespace game
