/*
 * Calls a component method, named by a text key, when a timeline clip starts playing. The track
 * hands its bound game object to its clips while building the mixer, and each clip passes it on to
 * the playable it creates, so the mixer has to be built before the clips' playables. On play, the
 * behaviour resolves the key to a component and a method, keeps the result and invokes it.
 */
#include "foundation/timeline/TimelineEvent.h"

#include <algorithm>
#include <cctype>

#include "foundation/utility/Exceptions.h"
#include "platform/anim/timeline/PlayableDirector.h"

namespace foundation {

using platform::timeline::ComponentMethods;

namespace {
// An empty key or "none" in any letter case means no call. The unsigned char matters because
// tolower is undefined for negative values.
bool NoCall(const std::string& key) {
    if (key.empty()) return true;
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "none";
}
} // namespace

void TimelineEventBehaviour::Resolve(bool resolutionEnabled) {
    // The kept result is reused while the key is unchanged, which saves the component search.
    if (invocationInfo && invocationInfo->Key == HandlerKey && !NoCall(HandlerKey)) return;
    if (!resolutionEnabled || NoCall(HandlerKey)) {
        invocationInfo.reset();
        return;
    }
    // The last dot splits the key: "A.B.Open" gives type "A.B" and method "Open", while ".Open"
    // and "A." throw.
    size_t dot = HandlerKey.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == HandlerKey.size())
        throw ArgumentException("Unable to parse callback method: " + HandlerKey);
    std::string typeName = HandlerKey.substr(0, dot);
    std::string methodName = HandlerKey.substr(dot + 1);
    if (!TargetObject) throw InvalidOperationException("No target set for key " + HandlerKey);

    auto& registry = ComponentMethods::Instance();
    platform::Ref<platform::Component> target;
    for (auto& component : TargetObject->GetComponents<platform::Component>()) {
        auto* entry = registry.Of(*component);
        // The first component that matches by either name wins.
        if (entry && (entry->fullName == typeName || registry.BaseFullName(*entry) == typeName)) {
            target = component;
            break;
        }
    }
    if (!target)
        throw InvalidOperationException("Unable to find target behaviour: key " + HandlerKey + " typename " + typeName);

    const platform::timeline::ComponentMethod* method = nullptr;
    // Overloads are told apart by parameter count alone, and methods that return a value don't
    // qualify.
    int wanted = IsMethodWithParam ? 1 : 0;
    for (auto* m : registry.MethodsOf(*target))
        if (m->name == methodName && m->returnsVoid && m->parameterCount == wanted) {
            method = m;
            break;
        }
    invocationInfo.emplace(target, method, HandlerKey);
}

void TimelineEventBehaviour::OnBehaviourPlay(platform::timeline::Playable& playable, const platform::timeline::FrameData& info) {
    // Scrubbing back or evaluating in place calls nothing, except on the graph's first evaluation.
    if (info.frameId != 0 && info.deltaTime <= 0) return;
    Resolve(playable.GetGraph().IsPlayMode() || InvokeEventsInEditMode);
    if (invocationInfo) invocationInfo->Invoke(IsMethodWithParam, ArgValue);
}

platform::timeline::Playable& TimelineEventClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    platform::timeline::Playable& playable = graph.Create(template_);
    // Set on the created behaviour, leaving the clip's template unchanged.
    playable.GetBehaviour<TimelineEventBehaviour>()->TargetObject = TrackTargetObject;
    return playable;
}

platform::timeline::Playable& TimelineEventTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject&,
                                                                   int) {
    // Without a resolver or a bound object, the clips keep the target they had.
    if (auto* director = graph.GetResolver()) {
        auto bound = director->GetGenericBinding(this).As<platform::GameObject>();
        if (bound)
            for (auto* clip : GetClips())
                if (auto* asset = dynamic_cast<TimelineEventClip*>(clip->asset.get())) asset->TrackTargetObject = bound;
    }
    return graph.Create<TimelineEventMixerBehaviour>();
}

} // namespace foundation
