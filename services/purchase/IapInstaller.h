// Binds the purchase contract to the stub store and declares the purchase signals.
#pragma once

#include "platform/di/Installer.h"

namespace services {

class IapInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace services
