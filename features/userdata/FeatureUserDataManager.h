// Loads the player's data into the live record instances that the local-data installer bound,
// points the store's cache at them, so that every holder sees the loaded values and every later
// save writes the live instances, then raises UserDataLoadedSignal. Run once, by the loading screen.
#pragma once

#include <memory>

#include "foundation/userdata/IHandleUserDataServices.h"
#include "platform/async/Task.h"
#include "platform/di/DiContainer.h"

namespace features {

class FeatureUserDataManager {
public:
    using Inject = platform::di::Deps<platform::di::DiContainer, platform::di::SignalBus,
                                      foundation::IHandleUserDataServices>;
    FeatureUserDataManager(std::shared_ptr<platform::di::DiContainer> container,
                           std::shared_ptr<platform::di::SignalBus> signalBus,
                           std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataService);

    // Fails, without raising the signal, when a feature controller holds no field of its record's
    // class or the store keeps no record cache. A stored text that does not read back does not stop
    // it: the store keeps that text aside and hands out a fresh record.
    platform::Task<> LoadUserData();

private:
    // Weak: the container owns this manager.
    std::weak_ptr<platform::di::DiContainer> container;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataService;
};

} // namespace features
