// Time scale track: while one of its clips plays, the game's global time scale is the clip's; when
// the clip stops playing (it ends, or the player pauses or stops) the time scale goes back to 1.
#pragma once

#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

class TimeScaleBehaviour : public platform::timeline::BehaviourOf<TimeScaleBehaviour> {
public:
    float timeScale = 0;

    void ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData& info,
                      const platform::Ref<platform::Object>& playerData) override;
    void OnBehaviourPause(platform::timeline::Playable& playable, const platform::timeline::FrameData& info) override;
};

class TimeScaleMixerBehaviour : public platform::timeline::BehaviourOf<TimeScaleMixerBehaviour> {};

class TimeScaleClip : public platform::timeline::PlayableAsset {
public:
    TimeScaleBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class TimeScaleTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

} // namespace foundation
