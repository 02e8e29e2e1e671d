// The manager of levels whose loop is set by the first character placed: the first clip's length
// is the loop, and at each wrap the first source and every later one restart together.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/soundtrack/BaseSoundTrack.h"
#include "platform/di/Deps.h"

namespace game {

class GameDataState;
class SkeletonSkinService;

class SoundTrackLoopsBaseOnFirstTrack : public BaseSoundTrack, public SoundTrackManagerBase {
public:
    using SoundTrack = game::SoundTrack;

    using Inject = platform::di::Deps<platform::di::ByRef<GameDataState>, platform::di::ByRef<SkeletonSkinService>,
                                      platform::di::ByRef<platform::di::TickableManager>>;
    SoundTrackLoopsBaseOnFirstTrack(GameDataState& gameDataState, SkeletonSkinService& skinService,
                                    platform::di::TickableManager& tickableManager);

    void BindData() override;
    void AddSoundTrack(const SoundSourceRef& audioSource) override;
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    void Dispose() override;

    float loopTimer() const;
    bool HasBaseTrack() const { return baseTrack.has_value(); }
    size_t SyncedTrackCount() const { return syncedTracks.size(); }

protected:
    void InternalTick() override;

private:
    void SetLoopTimer(double value);
    void PlayTrack(const SoundTrack& track);
    void PlayBaseTrack();
    void PlaySyncedTracks();

    std::optional<SoundTrack> baseTrack;
    std::vector<SoundTrack> syncedTracks;
    // The time since the last wrap, of which the loop timer is the single-precision copy. Frame
    // steps summed in single precision drift off the clip's length (720 steps of 1/60 s fall
    // short of 12 s), which would put a wrap a frame late.
    double loopTime = 0;
    // The mixer's sample count when the base track was started; while the mixer has rendered
    // nothing since, none of the clip has sounded.
    int64_t baseStartSample = -1;
    GameDataState* gameDataState;
    SkeletonSkinService* skinService;
};
BOOST_DESCRIBE_STRUCT(SoundTrackLoopsBaseOnFirstTrack, (BaseSoundTrack, ISoundTrackManager), ())

} // namespace game
