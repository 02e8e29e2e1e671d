/*
 * Interpolates a clip's number for the current frame, rounds it, formats it and writes it to the
 * bound label. The clip's playable is made from template_, whose ProcessFrame does this work.
 * Listeners of onUpdate run after the label has changed.
 */
#include "foundation/timeline/UiTextCounter.h"

#include <cmath>

#include "foundation/timeline/CompositeFormat.h"
#include "platform/ui/Text.h"

namespace foundation {

float RoundCounterValue(float value) {
    // Scaled, rounded to even under the default rounding mode, scaled back, all in double.
    double scaled = static_cast<double>(value) * 1000.0;
    // A tie goes to the even thousandth: 0.0625 scales to 62.5 and gives 0.062, while 0.1875
    // scales to 187.5 and gives 0.188.
    return static_cast<float>(std::nearbyint(scaled) / 1000.0);
}

std::string UiTextCounterBehaviour::GetText(float value) const { return CompositeFormat::Format(format, value); }

void UiTextCounterBehaviour::ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData&,
                                          const platform::Ref<platform::Object>& playerData) {
    auto label = playerData.As<platform::ui::Text>();
    // Without a bound Text the frame is skipped whole, so onUpdate is not raised either.
    if (!label) return;
    float t = CounterProgress(playable, curveType, curve);
    float value = startValue + (endValue - startValue) * t;
    float rounded = RoundCounterValue(value);
    label->SetText(GetText(rounded));
    onUpdate.Invoke(rounded);
}

platform::timeline::Playable& UiTextCounterClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    return graph.Create(template_);
}

platform::timeline::Playable& UiTextCounterTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject&,
                                                                   int) {
    return graph.Create<UiTextCounterMixerBehaviour>();
}

} // namespace foundation
