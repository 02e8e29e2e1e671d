/*
 * Fills a type registry with the tracks and clips of the timeline features, plus the director
 * helper. The mixer and behaviour classes get no entry here; the text counter tracks and clips,
 * for instance, create theirs directly through the playable graph.
 */
#include "foundation/timeline/TimelineTypes.h"

#include "foundation/timeline/CustomAnimation.h"
#include "foundation/timeline/MarkerTrack.h"
#include "foundation/timeline/SliderTrack.h"
#include "foundation/timeline/TimeMachine.h"
#include "foundation/timeline/TimeScaleTrack.h"
#include "foundation/timeline/TimelineDirectorHelper.h"
#include "foundation/timeline/TimelineEvent.h"
#include "foundation/timeline/UiTextCounter.h"
#include "foundation/timeline/WorldTextCounter.h"

namespace foundation {

// Types are named at compile time, so a new track needs its header included above and separate
// lines here for the track and its clip.
void RegisterTimelineTypes(platform::TypeRegistry& registry) {
    registry.Register<UiTextCounterTrack>();
    registry.Register<UiTextCounterClip>();
    registry.Register<WorldTextCounterTrack>();
    registry.Register<WorldTextCounterClip>();
    registry.Register<TimeScaleTrack>();
    registry.Register<TimeScaleClip>();
    registry.Register<TimeMachineTrack>();
    registry.Register<TimeMachineClip>();
    registry.Register<SliderTrack>();
    registry.Register<SliderClip>();
    registry.Register<MarkerTrack>();
    registry.Register<MarkerClip>();
    registry.Register<CustomAnimationTrack>();
    registry.Register<CustomAnimationClip>();
    registry.Register<TimelineEventTrack>();
    registry.Register<TimelineEventClip>();
    registry.Register<TimelineDirectorHelper>();
}

} // namespace foundation
