// Button: raises its click event when a pointer clicks it while it, and every canvas group over
// it, is interactable.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"

namespace platform::ui {

class Button : public platform::Cloneable<Button>, public IPointerClickHandler {
public:
    Button() = default;
    // A copy takes the settings; listeners belong to the original.
    Button(const Button& other) : Cloneable<Button>(other), interactable(other.interactable) {}

    bool interactable = true;
    Event<> onClick;

    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace platform::ui
