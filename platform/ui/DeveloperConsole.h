// The in-game developer console: a panel over the game that developers open on a device to read
// the log and type commands. Headless it shows nothing; it keeps whether it is open and whether
// its command line holds the input focus, which only an open console can. Starts closed.
#pragma once

#include "platform/engine/Component.h"

namespace platform::ui {

class DeveloperConsole : public platform::Cloneable<DeveloperConsole> {
public:
    bool IsActive() const { return active_; }
    bool hasInputFocus() const { return focused_; }

    // Opens the console; with shouldFocus its command line takes the input focus (without, a focus
    // it already has stays).
    void Activate(bool shouldFocus = true);
    // Closes it; the command line loses the focus.
    void Deactivate();

private:
    bool active_ = false;
    bool focused_ = false;
};

} // namespace platform::ui
