// Slider track: each clip moves the bound UI slider from its start value to its end value.
#pragma once

#include "foundation/timeline/TimelineCurve.h"
#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

// Carries one clip's settings and also applies them: each processed frame overwrites the value of
// the bound slider.
class SliderBehaviour : public platform::timeline::BehaviourOf<SliderBehaviour> {
public:
    float startValue = 0;
    // May be lower than startValue, in which case the slider moves down.
    float endValue = 0;
    TimelineCurve curveType = TimelineCurve::Linear;
    // Handed to SliderProgress together with curveType; it has no other use here.
    float curve = 0;

    void SetStartValue(float value) { startValue = value; }
    void SetEndValue(float value) { endValue = value; }
    void ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData& info,
                      const platform::Ref<platform::Object>& playerData) override;
};

// Does no blending by weight, since the clip behaviours set the slider directly.
class SliderMixerBehaviour : public platform::timeline::BehaviourOf<SliderMixerBehaviour> {};

class SliderClip : public platform::timeline::PlayableAsset {
public:
    // The settings from which CreatePlayable makes the clip's playable.
    SliderBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class SliderTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

} // namespace foundation
