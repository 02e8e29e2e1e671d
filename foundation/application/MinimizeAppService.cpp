/*
 * Passes the engine's pause and quit callbacks on as signals, then starts a save of the player's
 * data. Construct supplies the bus and the data service; while either is null, the step that needs
 * it is skipped.
 */
#include "foundation/application/MinimizeAppService.h"

#include "platform/core/Console.h"

namespace foundation {

// Gives a return that arrives before any pause a starting point to measure from.
MinimizeAppService::MinimizeAppService() : timeBeforeAppPause(platform::DateTime::Now()) {}

void MinimizeAppService::Construct(std::shared_ptr<platform::di::SignalBus> bus,
                                   std::shared_ptr<IHandleUserDataServices> userData) {
    signalBus = std::move(bus);
    handleUserDataServices = std::move(userData);
}

template <class S>
void MinimizeAppService::FireGuarded(const S& signal) {
    if (!signalBus) return;
    try {
        signalBus->Fire(signal);
    } catch (const std::exception& e) {
        platform::Console::Exception(e);
    }
}

void MinimizeAppService::OnApplicationPause(bool pauseStatus) {
    applicationPauseSignal.PauseStatus = pauseStatus;
    FireGuarded(applicationPauseSignal);
    auto now = platform::DateTime::Now();
    if (pauseStatus) {
        timeBeforeAppPause = now;
        // The save starts after the pause signal, so values that listeners write while handling it
        // are already in place.
        if (handleUserDataServices) handleUserDataServices->SaveAll().Forget();
    } else {
        // Pausing at 10:00:00 and returning at 10:01:30 reports 90 seconds.
        updateTimeAfterFocusSignal.MinimizeTime = (now - timeBeforeAppPause).TotalSeconds();
        FireGuarded(updateTimeAfterFocusSignal);
    }
}

void MinimizeAppService::OnApplicationQuit() {
    FireGuarded(applicationQuitSignal);
    if (handleUserDataServices) handleUserDataServices->SaveAll().Forget();
}

} // namespace foundation
