// Timeline event track: when one of its clips starts playing, a method named by the clip's key
// ("<component class full name>.<method>") is called on a component of the object bound to the
// track, with no argument or with the clip's argument text converted to the parameter's kind.
#pragma once

#include <optional>
#include <string>

#include "foundation/timeline/EventInvocationInfo.h"
#include "platform/anim/timeline/TimelineAsset.h"
#include "platform/engine/GameObject.h"

namespace foundation {

class TimelineEventBehaviour : public platform::timeline::BehaviourOf<TimelineEventBehaviour> {
public:
    std::string HandlerKey;
    bool IsMethodWithParam = false;
    bool InvokeEventsInEditMode = false;
    platform::Ref<platform::GameObject> TargetObject;
    std::string ArgValue;
    std::optional<EventInvocationInfo> invocationInfo;

    void OnBehaviourPlay(platform::timeline::Playable& playable, const platform::timeline::FrameData& info) override;

    // Resolves the key into invocationInfo (kept when it was resolved from the same key already).
    void Resolve(bool resolutionEnabled);
};

class TimelineEventMixerBehaviour : public platform::timeline::BehaviourOf<TimelineEventMixerBehaviour> {};

class TimelineEventClip : public platform::timeline::PlayableAsset {
public:
    TimelineEventBehaviour template_;
    // The object bound to the clip's track, filled in by the track when the graph is built.
    platform::Ref<platform::GameObject> TrackTargetObject;

    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class TimelineEventTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

} // namespace foundation
