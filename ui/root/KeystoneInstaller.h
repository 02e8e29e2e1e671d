// The installers that give a game the whole kit. KeystoneInstaller, installed into the project-wide
// container, binds the foundation's shared services, declares the user-data signal and installs
// the blueprint, screen-flow, application-service and queue-action installers. ScreenFlowInstaller
// binds the scene director and the screen manager, declares the screen-flow signals and a factory
// of cool-down timers.
#pragma once

#include "platform/di/Installer.h"

namespace ui {

class KeystoneInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

class ScreenFlowInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace ui
