// Puts the whole ad layer into the project container: the remote-driven settings, the mediation
// ad service, the collapsible-banner stub, the preloader, the revenue trackers, the consent
// services, and every ad signal.
#pragma once

#include "platform/di/Installer.h"

namespace services {

class AdServiceInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace services
