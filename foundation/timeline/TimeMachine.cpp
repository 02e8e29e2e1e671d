/*
 * Lets timeline clips move the director's time when their condition holds. CreateTrackMixer runs
 * first: it collects the marker clips by label and renames the clips to show their action.
 * CreatePlayable passes each clip's settings to its behaviour. On every frame in play mode the
 * mixer then goes through the weighted inputs and carries out jumps, looking up marker times in
 * the collected table.
 */
#include "foundation/timeline/TimeMachine.h"

#include <fmt/format.h>

#include "foundation/utility/Exceptions.h"
#include "platform/core/Console.h"

namespace foundation {

using platform::timeline::Playable;
using platform::timeline::PlayableGraph;

void TimeMachineMixerBehaviour::ProcessFrame(Playable& playable, const platform::timeline::FrameData&,
                                             const platform::Ref<platform::Object>&) {
    // Jumps belong to the running game; a preview of the timeline only shows where it is.
    if (!playable.GetGraph().IsPlayMode()) return;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
        float weight = playable.GetInputWeight(i);
        auto* input = playable.GetInput(i)->GetBehaviour<TimeMachineBehaviour>();
        // Inputs of another type, without weight or already marked as executed are passed over.
        if (!input || weight <= 0.0f || input->clipExecuted) continue;
        switch (input->action) {
        case TimeMachineAction::JumpToTime:
        case TimeMachineAction::JumpToMarker: {
            // This break leaves only the switch; the loop goes on with the next input.
            if (!input->ConditionMet()) break;
            auto* owner = playable.GetGraph().GetResolver();
            if (!owner) throw NullReferenceException();
            if (input->action == TimeMachineAction::JumpToTime) {
                owner->SetTime(static_cast<double>(input->timeToJumpTo));
            } else {
                auto it = markerClips.find(input->markerToJumpTo);
                if (it == markerClips.end()) {
                    // Reported and skipped, so the clips after this one still get their turn.
                    platform::Console::Error("Time machine: no marker labelled " + input->markerToJumpTo + " to jump to");
                    break;
                }
                owner->SetTime(it->second);
            }
            // A jump does not use the clip up, so it can fire again when playback returns to it.
            input->clipExecuted = false;
            break;
        }
        case TimeMachineAction::Pause:
            if (input->ConditionMet()) input->clipExecuted = true;
            break;
        case TimeMachineAction::Marker:
            break;
        }
    }
}

Playable& TimeMachineClip::CreatePlayable(PlayableGraph& graph, platform::GameObject&) {
    Playable& playable = graph.Create(template_);
    // The mixer reads only the behaviour, so the clip's own fields are written over whatever the
    // template holds. A new setting on the clip has to be copied here as well to take effect.
    auto* behaviour = playable.GetBehaviour<TimeMachineBehaviour>();
    behaviour->action = action;
    behaviour->condition = condition;
    behaviour->markerToJumpTo = markerToJumpTo;
    behaviour->markerLabel = markerLabel;
    behaviour->timeToJumpTo = timeToJumpTo;
    return playable;
}

Playable& TimeMachineTrack::CreateTrackMixer(PlayableGraph& graph, platform::GameObject&, int) {
    Playable& mixer = graph.Create<TimeMachineMixerBehaviour>();
    auto* behaviour = mixer.GetBehaviour<TimeMachineMixerBehaviour>();
    // The table is rebuilt with the mixer, so it starts empty and holds only this track's markers.
    behaviour->markerClips.clear();
    if (auto* owner = graph.GetResolver()) behaviour->director = platform::Ref<platform::timeline::PlayableDirector>(owner);
    for (auto* clip : GetClips()) {
        // Clips with another kind of asset keep their names and add no marker.
        auto* asset = dynamic_cast<TimeMachineClip*>(clip->asset.get());
        if (!asset) continue;
        switch (asset->action) {
        case TimeMachineAction::Marker:
            clip->displayName = "\u25CF " + asset->markerLabel;
            // The clip's start is the time a jump to this label leads to.
            behaviour->markerClips.emplace(asset->markerLabel, clip->start);
            break;
        case TimeMachineAction::JumpToTime:
            clip->displayName = "\u21A9 " + fmt::format("{}", asset->timeToJumpTo);
            break;
        case TimeMachineAction::JumpToMarker:
            clip->displayName = "\u21A9\uFE0E  " + asset->markerToJumpTo;
            break;
        case TimeMachineAction::Pause:
            clip->displayName = "||";
            break;
        }
    }
    return mixer;
}

} // namespace foundation
