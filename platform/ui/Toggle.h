// A UI toggle: an on or off state with a change event.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace platform::ui {

class Toggle : public platform::Cloneable<Toggle> {
public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool value) {
        if (value == isOn_) return;
        isOn_ = value;
        onValueChanged.Invoke(isOn_);
    }

    Event<bool> onValueChanged;

private:
    bool isOn_ = false;
};

} // namespace platform::ui
