// The manager of levels whose loop is set by the first character placed: the first clip's length
// is the loop, and at each wrap the first source and every later one restart together.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "game/soundtrack/BaseSoundTrack.h"
#include "platform/di/Deps.h"

namespace game {

class GameDataState;
class SkeletonSkinService;

class SoundTrackLoopsBaseOnFirstTrack : public BaseSoundTrack, public ISoundTrackManager {
public:
    struct SoundTrack {
        // Throws ArgumentNullException for a source that is none.
        explicit SoundTrack(SoundSourceRef audioSource);
        SoundSourceRef AudioSource;
    };

    using Inject = platform::di::Deps<GameDataState, SkeletonSkinService, platform::di::TickableManager>;
    SoundTrackLoopsBaseOnFirstTrack(std::shared_ptr<GameDataState> gameDataState, std::shared_ptr<SkeletonSkinService> skinService,
                                    std::shared_ptr<platform::di::TickableManager> tickableManager);

    void BindData() override;
    void AddSoundTrack(const SoundSourceRef& audioSource) override;
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    const SoundTrackPlayHandler& OnSoundTrackPlay() const override { return onSoundTrackPlay; }
    void SetOnSoundTrackPlay(SoundTrackPlayHandler handler) override { onSoundTrackPlay = std::move(handler); }
    void Dispose() override;

    float loopTimer() const;
    bool HasBaseTrack() const { return baseTrack.has_value(); }
    size_t SyncedTrackCount() const { return syncedTracks.size(); }

protected:
    void InternalTick() override;

private:
    void SetLoopTimer(float value);
    void PlayTrack(const SoundTrack& track);
    void PlayBaseTrack();
    void PlaySyncedTracks();

    std::optional<SoundTrack> baseTrack;
    std::vector<SoundTrack> syncedTracks;
    std::shared_ptr<GameDataState> gameDataState;
    std::shared_ptr<SkeletonSkinService> skinService;
    SoundTrackPlayHandler onSoundTrackPlay;
};
BOOST_DESCRIBE_STRUCT(SoundTrackLoopsBaseOnFirstTrack, (BaseSoundTrack, ISoundTrackManager), ())

} // namespace game
