// The feature template's one installer for the project container, run by the game's project
// installer right after the kit's root installer. It sets the frame rate, installs the purchase
// layer, the feature signals, the feature services (which also decide, once per start, whether
// this device logs), the player records, the outside services, the ads facade and the deep-link
// listener, in that order, and last binds the purchase facade. Holds nothing once installed.
#pragma once

#include "features/components/FeatureToastController.h"
#include "platform/di/Installer.h"
#include "platform/engine/Object.h"

namespace features {

class FeaturesInstaller : public platform::di::Installer {
public:
    static constexpr int TargetFrameRate = 60;

    // The scene's toast, as the game's project installer holds it; it may read as none, and the
    // services that show toasts then show nothing.
    explicit FeaturesInstaller(platform::Ref<FeatureToastController> featureToastController)
        : featureToastController(featureToastController) {}

    void InstallBindings() override;

private:
    platform::Ref<FeatureToastController> featureToastController;
};

} // namespace features
