/*
 * Runs the feature installers one after another on a shared container. The third-party installer
 * resolves event factories while installing, so the signals, services and player records are bound
 * before it. FeatureIapServices takes the purchase service, the analytics services and the reward
 * handler in its constructor, and is therefore bound after the installers that deal with them.
 */
#include "features/installers/FeaturesInstaller.h"

#include "features/iap/FeatureIapServices.h"
#include "features/installers/FeatureAdsInstaller.h"
#include "features/installers/FeatureDeepLinkInstaller.h"
#include "features/installers/FeatureServicesInstaller.h"
#include "features/installers/FeatureSignalInstaller.h"
#include "features/installers/FeatureThirdPartyInstaller.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "platform/di/Binder.h"
#include "platform/engine/Application.h"
#include "services/purchase/IapInstaller.h"

namespace features {

void FeaturesInstaller::InstallBindings() {
    auto& container = Container();
    platform::Application::SetTargetFrameRate(TargetFrameRate);
    container.Install<services::IapInstaller>();
    container.Install<FeatureSignalInstaller>();
    container.Install<FeatureServicesInstaller>(featureToastController);
    container.Install<FeatureLocalDataInstaller>();
    container.Install<FeatureThirdPartyInstaller>();
    container.Install<FeatureAdsInstaller>();
    container.Install<FeatureDeepLinkInstaller>();
    container.BindInterfacesAndSelfTo<FeatureIapServices>().AsCached().NonLazy();
}

} // namespace features
