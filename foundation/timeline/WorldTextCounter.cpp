/*
 * Counts in whole numbers on a bound world text: the value is interpolated in float, rounded to an
 * integer and only then formatted. The clip's playable is made from template_, whose ProcessFrame
 * repeats this for the frame's progress and keeps no state between frames.
 */
#include "foundation/timeline/WorldTextCounter.h"

#include <cmath>

#include "foundation/timeline/CompositeFormat.h"
#include "platform/engine/WorldText.h"

namespace foundation {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundWorldCounterValue(float value) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(value))); }

std::string WorldTextCounterBehaviour::GetText(int32_t value) const { return CompositeFormat::Format(format, value); }

void WorldTextCounterBehaviour::ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData&,
                                             const platform::Ref<platform::Object>& playerData) {
    auto text = playerData.As<platform::WorldText>();
    if (!text) return;
    float t = CounterProgress(playable, curveType, curve);
    // The difference wraps as 32-bit integers do.
    auto difference = static_cast<int32_t>(static_cast<uint32_t>(endValue) - static_cast<uint32_t>(startValue));
    // Counting down works through a negative difference: from 10 to 0 at t = 0.25 this is 10 - 2.5
    // = 7.5, shown as 8.
    float value = static_cast<float>(startValue) + static_cast<float>(difference) * t;
    text->SetText(GetText(RoundWorldCounterValue(value)));
}

platform::timeline::Playable& WorldTextCounterClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    return graph.Create(template_);
}

platform::timeline::Playable& WorldTextCounterTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph,
                                                                      platform::GameObject&, int) {
    return graph.Create<WorldTextCounterMixerBehaviour>();
}

} // namespace foundation
