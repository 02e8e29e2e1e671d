// Binds the application pause-and-quit service on an object of its own and declares its signals.
#pragma once

#include "platform/di/Installer.h"

namespace foundation {

class ApplicationServiceInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace foundation
