// Time machine track: clips that mark labelled positions, jump the player to a time or to a marked
// position while they are active, or act once as a pause point (which leaves playback running).
#pragma once

#include <map>
#include <string>

#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

class TimeMachineBehaviour : public platform::timeline::BehaviourOf<TimeMachineBehaviour> {
public:
    enum class TimeMachineAction : int32_t { Marker = 0, JumpToTime = 1, JumpToMarker = 2, Pause = 3 };
    enum class Condition : int32_t { Always = 0, Never = 1 };

    TimeMachineAction action = TimeMachineAction::Marker;
    Condition condition = Condition::Always;
    std::string markerToJumpTo;
    std::string markerLabel;
    float timeToJumpTo = 0;
    bool clipExecuted = false;

    bool ConditionMet() const { return condition == Condition::Always; }
};

using TimeMachineAction = TimeMachineBehaviour::TimeMachineAction;

class TimeMachineMixerBehaviour : public platform::timeline::BehaviourOf<TimeMachineMixerBehaviour> {
public:
    // Marker label to the start (seconds) of the first marker clip with that label.
    std::map<std::string, double> markerClips;
    platform::Ref<platform::timeline::PlayableDirector> director;

    void ProcessFrame(platform::timeline::Playable& playable, const platform::timeline::FrameData& info,
                      const platform::Ref<platform::Object>& playerData) override;
};

class TimeMachineClip : public platform::timeline::PlayableAsset {
public:
    TimeMachineBehaviour template_;
    TimeMachineAction action = TimeMachineAction::Marker;
    TimeMachineBehaviour::Condition condition = TimeMachineBehaviour::Condition::Always;
    std::string markerToJumpTo;
    std::string markerLabel;
    float timeToJumpTo = 0;

    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

// Building the mixer also names the clips after what they do and collects the marker positions.
class TimeMachineTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

} // namespace foundation
