// The feature template's small services in the project container: data state, sounds, screen-show
// hooks, the flying reward animation, vibration, sound around ads, reward executors and handler,
// the scene's toast, world-item factories, scene-change preloading and localization; last the
// debug-device log gate, which on a device not listed for debugging puts the silent log in place
// of the log service for everything resolved from then on.
#pragma once

#include <string_view>

#include "features/components/FeatureToastController.h"
#include "platform/di/Installer.h"
#include "platform/engine/Object.h"

namespace features {

class FeatureServicesInstaller : public platform::di::Installer {
public:
    explicit FeatureServicesInstaller(platform::Ref<FeatureToastController> featureToastController)
        : featureToastController(featureToastController) {}

    void InstallBindings() override;

private:
    // Runs once per start, while installing: a list fetched during this run counts from the next.
    void CheckToDisableLog();

    platform::Ref<FeatureToastController> featureToastController;
};

} // namespace features
