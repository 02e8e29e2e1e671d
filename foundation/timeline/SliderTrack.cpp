/*
 * Moves a UI slider along a curve while a clip plays. The clip's own behaviour writes the value,
 * and the mixer is created without any logic.
 */
#include "foundation/timeline/SliderTrack.h"

#include "platform/ui/Slider.h"

namespace foundation {

void SliderBehaviour::ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData&,
                                   const platform::Ref<platform::Object>& playerData) {
    auto slider = playerData.As<platform::ui::Slider>();
    if (!slider) return;
    float t = SliderProgress(playable, curveType, curve);
    // Linear interpolation by progress: from 20 to 80, a t of 0.25 gives 35.
    slider->SetValue(startValue + (endValue - startValue) * t);
}

platform::timeline::Playable& SliderClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    return graph.Create(template_);
}

platform::timeline::Playable& SliderTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject&, int) {
    return graph.Create<SliderMixerBehaviour>();
}

} // namespace foundation
