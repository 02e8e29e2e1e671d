// A fixed-beat manager that restarts every track on every beat, whatever its length.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <vector>

#include "game/soundtrack/SoundTrackManagerBase.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"

namespace game {

class GameDataState;
class SkeletonSkinService;

// Holds no clock of its own: the position in the beat is GameDataState's GameTimeLoop, so two
// managers on one data state would move the same timer.
class SoundTrackManagerForceUpdateAtFixedBeatTime : public platform::di::ITickable, public SoundTrackManagerBase {
public:
    using SoundTrack = game::SoundTrack;

    using Inject = platform::di::Deps<platform::di::ByRef<SkeletonSkinService>, platform::di::ByRef<GameDataState>>;
    // The default goes through float first, so the beat is the single-precision 4.8 widened to
    // double, matching the float timer it is compared with.
    SoundTrackManagerForceUpdateAtFixedBeatTime(SkeletonSkinService& skinService, GameDataState& gameDataState,
                                                double fixedBeatTime = static_cast<double>(4.8f));

    void BindData() override;
    void AddSoundTrack(const SoundSourceRef& audioSource) override;
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    void Dispose() override;
    void Tick() override;

    float Timer() const;

private:
    void SetTimer(float value);

    // Both pointers come from constructor references and are not owned; the services must outlive
    // this manager.
    SkeletonSkinService* skinService;
    GameDataState* gameDataState;
    std::vector<SoundTrack> syncedTracks;
    double fixedBeatTime;
};
BOOST_DESCRIBE_STRUCT(SoundTrackManagerForceUpdateAtFixedBeatTime, (platform::di::ITickable, ISoundTrackManager), ())

} // namespace game
