// Marker track: its clips are named positions in the timeline, found by their display names by the
// director extensions' marker operations; playing them does nothing.
#pragma once

#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

class MarkerBehaviour : public platform::timeline::BehaviourOf<MarkerBehaviour> {};

class MarkerMixerBehaviour : public platform::timeline::BehaviourOf<MarkerMixerBehaviour> {};

class MarkerClip : public platform::timeline::PlayableAsset {
public:
    MarkerBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject& owner) override;
};

class MarkerTrack : public platform::timeline::TrackAsset {
public:
    platform::timeline::Playable& CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject& owner,
                                                   int inputCount) override;
};

} // namespace foundation
