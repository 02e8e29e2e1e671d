// Legacy animation track: while one of its clips is active, the bound legacy animation component
// plays the clip's animation (started again whenever it is no longer playing).
#pragma once

#include <string>

#include "platform/anim/legacy/Animation.h"
#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

class CustomAnimationBehaviour : public platform::timeline::BehaviourOf<CustomAnimationBehaviour> {
public:
    std::string animationName;
    float startTime = 0;
    platform::anim::legacy::WrapMode wrapMode = platform::anim::legacy::WrapMode::Default;
    bool crossFade = false;
    float speed = 1;
};

class CustomAnimationMixerBehaviour : public platform::timeline::BehaviourOf<CustomAnimationMixerBehaviour> {
public:
    void ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData& info,
                      const platform::Ref<platform::Object>& playerData) override;
};

class CustomAnimationClip : public platform::timeline::PlayableAsset {
public:
    CustomAnimationBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class CustomAnimationTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

} // namespace foundation
