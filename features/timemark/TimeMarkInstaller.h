// Binds the time-mark service, created at start.
#pragma once

#include "platform/di/Installer.h"

namespace features {

class TimeMarkInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace features
