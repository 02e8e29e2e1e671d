// A UI slider: a value kept within its minimum and maximum, with a change event.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace platform::ui {

class Slider : public platform::Cloneable<Slider> {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;

    float value() const { return value_; }
    // Clamps to minValue..maxValue; raises onValueChanged when the stored value changes.
    void SetValue(float value);
    // Normalised position of the value between minValue and maxValue.
    float normalizedValue() const;

    Event<float> onValueChanged;

private:
    float value_ = 0.0f;
};

} // namespace platform::ui
