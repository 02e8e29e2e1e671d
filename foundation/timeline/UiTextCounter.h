// UI text counter track: each clip counts a number from its start value to its end value on the
// bound UI text label, formatted through the clip's composite format text.
#pragma once

#include <string>

#include "foundation/timeline/TimelineCurve.h"
#include "platform/anim/timeline/TimelineAsset.h"
#include "platform/engine/Event.h"

namespace foundation {

// Raised with each value a counter shows.
using TextCounterEvent = platform::Event<float>;

class UiTextCounterBehaviour : public platform::timeline::BehaviourOf<UiTextCounterBehaviour> {
public:
    float startValue = 0;
    float endValue = 0;
    TimelineCurve curveType = TimelineCurve::Linear;
    float curve = 0;
    std::string format;
    TextCounterEvent onUpdate;

    std::string GetText(float value) const;
    void ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData& info,
                      const platform::Ref<platform::Object>& playerData) override;
};

// The clip behaviours do all the work; the mixer only gives the track its node.
class UiTextCounterMixerBehaviour : public platform::timeline::BehaviourOf<UiTextCounterMixerBehaviour> {};

class UiTextCounterClip : public platform::timeline::PlayableAsset {
public:
    UiTextCounterBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class UiTextCounterTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

// A value rounded to three decimals, halves to even, as the UI counter shows and reports it.
float RoundCounterValue(float value);

} // namespace foundation
