// World text counter track: each clip counts a whole number from its start value to its end value
// on the bound world text, formatted through the clip's composite format text.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/timeline/TimelineCurve.h"
#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

class WorldTextCounterBehaviour : public platform::timeline::BehaviourOf<WorldTextCounterBehaviour> {
public:
    int32_t startValue = 0;
    int32_t endValue = 0;
    TimelineCurve curveType = TimelineCurve::Linear;
    float curve = 0;
    std::string format;

    std::string GetText(int32_t value) const;
    void ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData& info,
                      const platform::Ref<platform::Object>& playerData) override;
};

class WorldTextCounterMixerBehaviour : public platform::timeline::BehaviourOf<WorldTextCounterMixerBehaviour> {};

class WorldTextCounterClip : public platform::timeline::PlayableAsset {
public:
    WorldTextCounterBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class WorldTextCounterTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

// The whole number a world counter shows for a value: nearest, halves to even.
int32_t RoundWorldCounterValue(float value);

} // namespace foundation
