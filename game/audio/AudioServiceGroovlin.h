// The game's audio service: the kit's audio service, except that a sound asked for on a given
// audio source plays there looping under the sound manager rather than once. Bound as the game's
// IAudioService, so the sound-track managers restart their tracks through it.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "foundation/audio/AudioService.h"
#include "platform/di/Deps.h"

namespace game {

class AudioServiceGroovlin : public foundation::AudioService {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::SoundSetting, foundation::IGameAssets,
                                      foundation::ObjectPoolManager, foundation::ILogService>;
    AudioServiceGroovlin(std::shared_ptr<platform::di::SignalBus> signalBus,
                         std::shared_ptr<foundation::SoundSetting> soundSetting,
                         std::shared_ptr<foundation::IGameAssets> gameAssets,
                         std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager,
                         std::shared_ptr<foundation::ILogService> logService);

    using foundation::AudioService::PlaySound;
    // Loads the clip by asset key and returns; a clip loaded before plays before this returns. When
    // several plays for one source are in flight, the load that completes last decides the clip. A
    // failed load leaves the source as it is.
    void PlaySound(const std::string& name, const foundation::AudioSourceRef& sender) override;

    // Music shortcuts: a quick fade-in, the loop flag set after the play-list starts.
    void PlayBgm(const std::string& name, bool isLoop);
    void StopBgm();
    void PauseBgm();
    void ResumeBgm();
};
BOOST_DESCRIBE_STRUCT(AudioServiceGroovlin, (foundation::AudioService), ())

} // namespace game
