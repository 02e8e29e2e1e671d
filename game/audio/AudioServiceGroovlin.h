// The game's audio service: asked to play a named sound on a given audio source, it loads the clip
// by key and plays it on that source looping, from the start.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "game/audio/IAudioClipLoader.h"
#include "game/audio/IGameAudioService.h"
#include "platform/di/Deps.h"

namespace game {

class AudioServiceGroovlin : public IGameAudioService {
public:
    using Inject = platform::di::Deps<IAudioClipLoader>;
    explicit AudioServiceGroovlin(std::shared_ptr<IAudioClipLoader> gameAssets);

    // Starts the load and returns; when the clip is loaded already the source plays before this
    // returns. A failed load leaves the source as it is and is written to the console.
    void PlaySound(const std::string& name, const platform::Ref<platform::AudioSource>& sender) override;

private:
    platform::Task<void> PlaySoundRoutine(std::string name, platform::Ref<platform::AudioSource> sender);

    std::shared_ptr<IAudioClipLoader> gameAssets;
};
BOOST_DESCRIBE_STRUCT(AudioServiceGroovlin, (IGameAudioService), ())

} // namespace game
