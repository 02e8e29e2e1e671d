// Binds the blueprint flow into the project container: the remote helpers, the loader, its
// configuration from the kit configuration, every table class, and the flow's signals.
#pragma once

#include "platform/di/Installer.h"

namespace blueprint {

class BlueprintServicesInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace blueprint
