/*
 * Creates a playable from each marker clip's template and an empty mixer for the track.
 */
#include "foundation/timeline/MarkerTrack.h"

namespace foundation {

platform::timeline::Playable& MarkerClip::CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) {
    return graph.Create(template_);
}

platform::timeline::Playable& MarkerTrack::CreateTrackMixer(platform::timeline::PlayableGraph& graph, platform::GameObject&, int) {
    return graph.Create<MarkerMixerBehaviour>();
}

} // namespace foundation
