/*
 * Keeps the open and focus flags together so that closing always drops the focus.
 */
#include "platform/ui/DeveloperConsole.h"

namespace platform::ui {

void DeveloperConsole::Activate(bool shouldFocus) {
    active_ = true;
    if (shouldFocus) focused_ = true;
}

void DeveloperConsole::Deactivate() {
    active_ = false;
    focused_ = false;
}

} // namespace platform::ui
