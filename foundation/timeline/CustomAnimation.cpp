/*
 * Drives a legacy animation component from the timeline. The track creates the mixer and each clip
 * creates a playable from its template; the mixer then reads the settings of every weighted input
 * on each frame and applies them to the component bound to the track. The clip behaviours only
 * carry data.
 */
#include "foundation/timeline/CustomAnimation.h"

#include <typeinfo>

namespace foundation {

using platform::anim::legacy::Animation;
using platform::anim::legacy::PlayMode;

void CustomAnimationMixerBehaviour::ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData&,
                                                 const platform::Ref<platform::Object>& playerData) {
    auto animation = playerData.As<Animation>();
    // Only the legacy animation component itself, not a class built on it.
    if (!animation || typeid(*animation) != typeid(Animation)) return;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
        // A clip without weight is not active at this time and must not start its animation.
        if (playable.GetInputWeight(i) <= 0.0f) continue;
        auto* input = playable.GetInput(i)->GetBehaviour<CustomAnimationBehaviour>();
        if (!input) continue;
        animation->SetEnabled(true);
        for (auto* state : animation->states()) {
            // An animation that is already playing is left alone. Without this test its time would
            // be set back to startTime on every frame and it would never advance.
            if (state->name() != input->animationName || animation->IsPlaying(input->animationName)) continue;
            state->time = input->startTime;
            state->wrapMode = input->wrapMode;
            if (input->crossFade)
                animation->CrossFade(input->animationName, 0.5f, PlayMode::StopAll);
            else
                animation->Play(input->animationName, PlayMode::StopAll);
            state->speed = input->speed;
        }
    }
}

platform::timeline::Playable& CustomAnimationClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    return graph.Create(template_);
}

platform::timeline::Playable& CustomAnimationTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph,
                                                                     platform::GameObject&, int) {
    return graph.Create<CustomAnimationMixerBehaviour>();
}

} // namespace foundation
