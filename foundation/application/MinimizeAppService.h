// Turns the application's pause and quit callbacks into signals and saves the player's data when
// the application goes to the background or quits.
#pragma once

#include <memory>

#include "foundation/application/ApplicationSignals.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "platform/core/DateTime.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"

namespace foundation {

class MinimizeAppService : public platform::Cloneable<MinimizeAppService> {
public:
    using InjectMethod = platform::di::Deps<platform::di::SignalBus, IHandleUserDataServices>;
    void Construct(std::shared_ptr<platform::di::SignalBus> bus, std::shared_ptr<IHandleUserDataServices> userData);

    MinimizeAppService();

    // The engine's callbacks.
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;

private:
    // A listener's error is reported and does not stop what follows, so the save always runs.
    template <class S>
    void FireGuarded(const S& signal);

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<IHandleUserDataServices> handleUserDataServices;
    ApplicationPauseSignal applicationPauseSignal{false};
    ApplicationQuitSignal applicationQuitSignal;
    UpdateTimeAfterFocusSignal updateTimeAfterFocusSignal;
    platform::DateTime timeBeforeAppPause;
};

} // namespace foundation
