/*
 * Each processed frame of a clip writes its factor to the engine's global time scale, and the
 * pause callback ends that; the mixer blends nothing, so of overlapping clips the last one
 * processed decides.
 */
#include "foundation/timeline/TimeScaleTrack.h"

#include "platform/core/Time.h"

namespace foundation {

void TimeScaleBehaviour::ProcessFrame(platform::timeline::Playable&, const platform::timeline::FrameData&,
                                      const platform::Ref<platform::Object>&) {
    platform::Time::SetTimeScale(timeScale);
}

void TimeScaleBehaviour::OnBehaviourPause(platform::timeline::Playable&, const platform::timeline::FrameData&) {
    // The scale returns to a fixed 1, not to the value before the clip.
    platform::Time::SetTimeScale(1.0f);
}

platform::timeline::Playable& TimeScaleClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    return graph.Create(template_);
}

platform::timeline::Playable& TimeScaleTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject&, int) {
    return graph.Create<TimeScaleMixerBehaviour>();
}

} // namespace foundation
