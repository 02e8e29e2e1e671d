/*
 * Passes a pointer click on to the listeners only while the component is active and its own flag
 * and its canvas groups allow it.
 */
#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

bool Button::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

void Button::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

} // namespace platform::ui
