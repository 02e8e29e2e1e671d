// Ad identifiers and settings, remote configuration, the ad contracts and the ad wrapper.
#include "services/RegisterTypeGroups.h"

#include "services/ads/AdSettings.h"
#include "services/ads/AdViews.h"
#include "services/ads/AppLovinAdsWrapper.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"
#include "services/remoteconfig/RemoteConfigSetting.h"

namespace services {

// Enters this group in the registry the caller passes; RegisterTypes runs it before the analytics
// group. Contracts are entered along with concrete types, for example IAdRevenueTracker, the base
// of ApplovinAdRevenueTracker. The whole group uses plain Register, with no RegisterInjectable.
void RegisterAdSettingsTypes(platform::TypeRegistry& registry) {
    registry.Register<CrossPlatformId>();
    registry.Register<AdId>();
    registry.Register<AdNetworkSettings>();
    registry.Register<AppLovinSettings>();
    registry.Register<AdMobSettings>();
    registry.Register<IronSourceSettings>();
    registry.Register<YandexSettings>();
    registry.Register<AdSettings>();
    registry.Register<ThirdPartiesConfig>();
    registry.Register<RemoteConfigSetting>();
    registry.Register<IRemoteConfig>();
    registry.Register<IInGameRemoteConfig>();
    registry.Register<DummyRemoteConfig>();
    registry.Register<FirebaseRemoteConfigMobile>();
    registry.Register<AdServicesConfig>();
    registry.Register<MiscConfig>();
    registry.Register<IAdServices>();
    registry.Register<IMRECAdService>();
    registry.Register<IAOAAdService>();
    registry.Register<ICollapsibleBannerAd>();
    registry.Register<INativeAdsService>();
    registry.Register<IAdLoadService>();
    registry.Register<IAdRevenueTracker>();
    // PreloadAdService::MediationName looks up a service's runtime type in
    // TypeRegistry::Instance() and reports the name registered for it; a type not found there is
    // reported by its demangled name instead.
    registry.Register<AppLovinAdsWrapper>();

}

} // namespace services
