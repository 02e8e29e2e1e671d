/*
 * Clamps a slider's value and maps it to a fraction of its range.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace platform::ui {

void Slider::SetValue(float value) {
    // std::clamp requires lo <= hi, so reversed limits are put in order first.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    float clamped = std::clamp(value, lo, hi);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

} // namespace platform::ui
