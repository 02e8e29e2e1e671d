// A fixed-beat manager that restarts every track on every beat, whatever its length.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <vector>

#include "game/soundtrack/ISoundTrackManager.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"

namespace game {

class GameDataState;
class SkeletonSkinService;

class SoundTrackManagerForceUpdateAtFixedBeatTime : public platform::di::ITickable, public ISoundTrackManager {
public:
    struct SoundTrack {
        // Throws ArgumentNullException for a source that is none.
        SoundTrack(SoundSourceRef audioSource, bool loop);
        SoundSourceRef AudioSource;
        bool Loop = false;
        bool PlayedFirstTime = false;
    };

    using Inject = platform::di::Deps<SkeletonSkinService, GameDataState>;
    SoundTrackManagerForceUpdateAtFixedBeatTime(std::shared_ptr<SkeletonSkinService> skinService,
                                                std::shared_ptr<GameDataState> gameDataState,
                                                double fixedBeatTime = static_cast<double>(4.8f));

    void BindData() override;
    void AddSoundTrack(const SoundSourceRef& audioSource) override;
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    const SoundTrackPlayHandler& OnSoundTrackPlay() const override { return onSoundTrackPlay; }
    void SetOnSoundTrackPlay(SoundTrackPlayHandler handler) override { onSoundTrackPlay = std::move(handler); }
    void Dispose() override;
    void Tick() override;

    float Timer() const;

private:
    void SetTimer(float value);

    std::shared_ptr<SkeletonSkinService> skinService;
    std::shared_ptr<GameDataState> gameDataState;
    SoundTrackPlayHandler onSoundTrackPlay;
    std::vector<SoundTrack> syncedTracks;
    double fixedBeatTime;
};
BOOST_DESCRIBE_STRUCT(SoundTrackManagerForceUpdateAtFixedBeatTime, (platform::di::ITickable, ISoundTrackManager), ())

} // namespace game
