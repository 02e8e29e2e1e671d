// Binds the analytics layer: the analytics service with its device facts and configuration entry,
// the session controller, every tracker, an empty tracker customisation, the analytics signals
// and the stopwatch manager on an object that survives scene changes.
#pragma once

#include "platform/di/Installer.h"

namespace services {

class AnalyticServicesInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace services
