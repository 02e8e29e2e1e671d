// The outside services as the feature template uses them: the ad, analytics and remote-config
// layers, the configuration assets they read (loaded from their resource paths and bound as the
// very instances loaded), the game's analytics event factory, and the trackers' naming tables
// taken from that factory.
#pragma once

#include "platform/di/Installer.h"

namespace features {

class FeatureThirdPartyInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;

private:
    // Creates the event factories now, with the bindings made so far. Without one, the trackers
    // keep the analytics layer's empty tables.
    void BindAnalyticsCustomization();
};

} // namespace features
