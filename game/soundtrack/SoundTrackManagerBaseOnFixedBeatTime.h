// The manager of levels with a fixed beat: clips restart on beat boundaries only, each after the
// whole number of beats that fits into its length, and clips spanning the same number of beats
// restart together.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "foundation/collections/OrderedMap.h"
#include "game/soundtrack/BaseSoundTrack.h"
#include "platform/di/Deps.h"

namespace foundation {
class IAudioService;
}

namespace game {

class GameDataState;
class SkeletonSkinService;

class SoundTrackManagerBaseOnFixedBeatTime : public BaseSoundTrack, public SoundTrackManagerBase {
public:
    using SoundTrack = game::SoundTrack;

    using Inject = platform::di::Deps<platform::di::ByRef<GameDataState>, platform::di::ByRef<SkeletonSkinService>,
                                      platform::di::ByRef<foundation::IAudioService>,
                                      platform::di::ByRef<platform::di::TickableManager>>;
    // The beat always comes from GameDataState.BeatTime; `beatTime` is accepted and not used.
    SoundTrackManagerBaseOnFixedBeatTime(GameDataState& gameDataState, SkeletonSkinService& skinService,
                                         foundation::IAudioService& audioService, platform::di::TickableManager& tickableManager,
                                         float beatTime = 4.8f);

    // Beats skipped between restarts: a clip restarts every k + 1 beats, k = -1 for a clip
    // shorter than a beat. A length within a millisecond of a whole number of beats counts as that
    // number, so single-precision rounding does not cut a clip a beat short. A beat of 0 gives the
    // largest int.
    static int CalculateSkipValue(float clipLength, float beat);

    void BindData() override;
    void AddSoundTrack(const SoundSourceRef& audioSource) override;
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    void Dispose() override;

    float Timer() const;
    float fixedBeatTime() const;
    size_t SyncedTrackCount() const { return syncedTracks.size(); }
    // The countdown of a skip value's group; none for a value never added.
    std::optional<int> SkipCountdown(int skipValue) const;

protected:
    void InternalTick() override;

private:
    void SetTimer(float value);
    void PlaySyncedTracks();

    GameDataState* gameDataState;
    SkeletonSkinService* skinService;
    foundation::IAudioService* audioService;
    std::vector<SoundTrack> syncedTracks;
    foundation::OrderedMap<int, int> soundtrackSkips;
    // Spare buffers of PlaySyncedTracks.
    std::vector<int> skipsBuffer;
    std::vector<SoundTrack> tracksBuffer;
};
BOOST_DESCRIBE_STRUCT(SoundTrackManagerBaseOnFixedBeatTime, (BaseSoundTrack, ISoundTrackManager), ())

} // namespace game
