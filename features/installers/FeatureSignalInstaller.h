// Declares the feature template's signals in the project container: the remote-configuration
// fetched signal and twelve feature signals. The deep-link signal comes with the deep-link
// installer and the state signals with the game's state machine.
#pragma once

#include "platform/di/Installer.h"

namespace features {

class FeatureSignalInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace features
