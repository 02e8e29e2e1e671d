// Binds the analytics handler and the ads facade. Both are initialisable, so the container makes
// them when it runs the initialise hooks at start.
#pragma once

#include "platform/di/Installer.h"

namespace features {

class FeatureAdsInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace features
