/*
 * Installs the ad, analytics and remote-config layers, binds the settings assets, and then lets
 * the game's event factory supply the trackers' event tables. The order matters because the last
 * step resolves the factories during installation: whatever a factory needs when it is created
 * must be bound by then, either here or by an installer that ran earlier.
 */
#include "features/installers/FeatureThirdPartyInstaller.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "features/analytics/FeatureBaseAnalyticEventFactory.h"
#include "features/analytics/IFeatureBaseAnalyticEventFactory.h"
#include "features/installers/GameFeaturesSetting.h"
#include "foundation/binding/BindingUtils.h"
#include "platform/di/Binder.h"
#include "platform/engine/Resources.h"
#include "services/adlayer/AdServiceInstaller.h"
#include "services/ads/AdSettings.h"
#include "services/analytics/AnalyticServicesInstaller.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"
#include "services/remoteconfig/RemoteConfigSetting.h"

namespace features {

namespace {

// The packaged asset at `path`, bound as that one instance; a missing or unreadable asset stops
// the installation with its path.
template <class T>
void BindLoadedAsset(platform::di::DiContainer& container, const char* path) {
    auto asset = platform::Resources::Load<T>(path);
    // The check comes before the bind, so a null asset never enters the container and the error
    // names the path at startup.
    if (!asset) throw std::runtime_error(std::string("Resource not found: ") + path);
    container.Bind<T>().FromInstance(asset).AsSingle();
}

} // namespace

void FeatureThirdPartyInstaller::InstallBindings() {
    auto& container = Container();
    container.Install<services::AdServiceInstaller>();
    container.Install<services::AnalyticServicesInstaller>();
    container.Install<services::RemoteConfigInstaller>();
    BindLoadedAsset<services::ThirdPartiesConfig>(container, services::ThirdPartiesConfig::ResourcePath);
    BindLoadedAsset<services::RemoteConfigSetting>(container, services::RemoteConfigSetting::ResourcePath);
    BindLoadedAsset<GameFeaturesSetting>(container, GameFeaturesSetting::ResourcePath);
    foundation::BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<FeatureBaseAnalyticEventFactory>(container);
    // This has to follow the factory binding above, because it resolves those factories straight
    // away.
    BindAnalyticsCustomization();
}

void FeatureThirdPartyInstaller::BindAnalyticsCustomization() {
    auto& container = Container();
    // With several factories only the first one resolved is used: given two, the second one's
    // tables are never asked for. With none, the method returns before binding anything.
    auto factories = container.ResolveAll<IFeatureBaseAnalyticEventFactory>();
    if (factories.empty()) return;
    const auto& factory = factories.front();
    // A factory that hands out no table leaves that tracker with the empty one.
    if (auto config = factory->FireBaseAnalyticsEventCustomizationConfig())
        container.Bind<services::AnalyticsEventCustomizationConfig>()
            .FromInstance(config)
            .WhenInjectedInto<services::FirebaseAnalyticTracker>();
    // Both tables have the same type, so WhenInjectedInto is what keeps them apart. Each is asked
    // for on its own: if the first call returned null and this one did not, only AppsflyerTracker
    // gets a table from the factory.
    if (auto config = factory->AppsFlyerAnalyticsEventCustomizationConfig())
        container.Bind<services::AnalyticsEventCustomizationConfig>()
            .FromInstance(config)
            .WhenInjectedInto<services::AppsflyerTracker>();
}

} // namespace features
