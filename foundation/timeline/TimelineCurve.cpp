/*
 * Turns a clip's playing time into a progress fraction, or passes the authored value through.
 */
#include "foundation/timeline/TimelineCurve.h"

#include "platform/core/Time.h"

namespace foundation {

float CounterProgress(const platform::timeline::Playable& playable, TimelineCurve curveType, float curve) {
    if (curveType == TimelineCurve::Custom) return curve;
    float halfFrame = platform::Time::deltaTime() * 0.5f;
    // At 1.0 s of a 2 s clip with 0.02 s frames: (1.0 + 0.01) / 2 = 0.505.
    return static_cast<float>((playable.GetTime() + static_cast<double>(halfFrame)) / playable.GetDuration());
}

float SliderProgress(const platform::timeline::Playable& playable, TimelineCurve curveType, float curve) {
    if (curveType == TimelineCurve::Custom) return curve;
    return static_cast<float>(playable.GetTime() / playable.GetDuration());
}

} // namespace foundation
