// Signals of the application's life: going to the background and back, time spent away, quitting.
#pragma once

namespace foundation {

struct ApplicationPauseSignal {
    bool PauseStatus = false;
    ApplicationPauseSignal() = default;
    explicit ApplicationPauseSignal(bool pauseStatus) : PauseStatus(pauseStatus) {}
};

struct ApplicationQuitSignal {};

struct UpdateTimeAfterFocusSignal {
    double MinimizeTime = 0;  // seconds between the last pause and this return
};

} // namespace foundation
