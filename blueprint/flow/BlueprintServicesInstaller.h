// Binds the blueprint flow into the project container: the remote helpers, the loader, its
// configuration from the kit configuration, every table class, and the flow's signals.
#pragma once

#include <memory>

#include "platform/di/Installer.h"

namespace foundation {
class PlinthConfig;
}

namespace blueprint {

class BlueprintServicesInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

// The design-table flow with what it takes from the kit's root: the log service and the record
// store as the root binds them, the kit configuration given here in place of the root's resource.
void InstallBlueprintRoot(platform::di::DiContainer& container, std::shared_ptr<foundation::PlinthConfig> plinth);

} // namespace blueprint
