// How counter and slider clips read their progress: straight from the clip's time, or from a
// progress value authored on the clip.
#pragma once

#include <cstdint>

#include "platform/anim/timeline/Playable.h"

namespace foundation {

enum class TimelineCurve : uint8_t { Linear = 0, Custom = 1 };

// Progress of a counter clip. Counters run half a frame ahead, so the label already shows the value
// the frame will be seen at; not clamped, so it can pass 1 by that half frame near the end.
float CounterProgress(const platform::timeline::Playable& playable, TimelineCurve curveType, float curve);
// Progress of a slider clip: the clip's own time over its duration, not clamped.
float SliderProgress(const platform::timeline::Playable& playable, TimelineCurve curveType, float curve);

} // namespace foundation
