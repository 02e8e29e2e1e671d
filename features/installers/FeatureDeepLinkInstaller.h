// Binds the deep-link listener, whose initialise hook runs after every other one (so a cold-start
// link reaches listeners that are all in place), and declares the deep-link signal.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/di/Installer.h"

namespace features {

class FeatureDeepLinkInstaller : public platform::di::Installer {
public:
    static constexpr int DeepLinkExecutionOrder = std::numeric_limits<int32_t>::max();

    void InstallBindings() override;
};

} // namespace features
