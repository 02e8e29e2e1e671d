#include "services/RegisterTypes.h"

#include "services/ads/AdSettings.h"
#include "services/ads/AdViews.h"
#include "services/ads/AppLovinAdsWrapper.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"
#include "services/remoteconfig/RemoteConfigSetting.h"
#include "platform/di/Injectable.h"
#include "services/adlayer/ApplovinAdRevenueTracker.h"
#include "services/ads/AppTrackingServices.h"
#include "services/ads/DummyAdServices.h"
#include "services/adlayer/PreloadAdService.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/AnalyticsEvents.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "services/purchase/RegisterPurchaseTypes.h"

namespace services {

void RegisterTypes(platform::TypeRegistry& registry) {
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
    registry.Register<AppLovinAdsWrapper>();

    // Analytics: records, the service and its trackers.
    registry.Register<IEvent>();
    registry.Register<CustomEvent>();
    registry.Register<GameLaunched>();
    registry.Register<SessionStarted>();
    registry.Register<Heartbeat>();
    registry.Register<FocusOut>();
    registry.Register<FocusIn>();
    registry.Register<LocationChange>();
    registry.Register<AdsRevenueEvent>();
    registry.Register<IapEvent>();
    registry.Register<IapTransactionWillStart>();
    registry.Register<IapTransactionDidFail>();
    registry.Register<IapTransactionDidSucceed>();
    registry.Register<IapWillValidate>();
    registry.Register<IapDidValidate>();
    registry.Register<IapFailedValidate>();
    registry.Register<IapDidConsume>();
    registry.Register<IapDidRestore>();
    registry.Register<IapFailedRestore>();
    registry.Register<IapRestorationProcessWillStart>();
    registry.Register<IapRestorationProcessDidSucceed>();
    registry.Register<IapRestorationProcessDidFail>();
    registry.Register<ServiceStatus>();
    registry.Register<ServiceWillInit>();
    registry.Register<ServiceDidInit>();
    registry.Register<ServiceFailedInit>();
    registry.Register<GameStarted>();
    registry.Register<GamePlaySessionStarted>();
    registry.Register<GameQuited>();
    registry.Register<BannerShown>();
    registry.Register<CreditUpdated>();
    registry.Register<ItemReceived>();
    registry.Register<LevelUp>();
    registry.Register<LoginCompleted>();
    registry.Register<LogoutCompleted>();
    registry.Register<PopupShown>();
    registry.Register<AnalyticConfig>();
    registry.Register<DeviceInfo>();
    registry.Register<IAnalyticServices>();
    registry.Register<AnalyticServices>();
    registry.Register<AnalyticsEventCustomizationConfig>();
    registry.Register<BaseTracker>();
    platform::di::RegisterInjectable<FirebaseAnalyticTracker>(registry);
    platform::di::RegisterInjectable<AppsflyerTracker>(registry);

    // The rest of the ad layer.
    registry.Register<PreLoadEvent>();
    registry.Register<PreLoadInter>();
    registry.Register<PreLoadReward>();
    registry.Register<PreLoadAOA>();
    platform::di::RegisterInjectable<ApplovinAdRevenueTracker>(registry);
    registry.Register<PreloadAdService>();
    registry.Register<AppTrackingServices>();
    registry.Register<IConsentInformation>();
    registry.Register<DummyConsentInformation>();
    registry.Register<DummyCollapsibleBannerAdAdService>();
    registry.Register<DummyAdServiceIml>();
    registry.Register<DummyAOAAdServiceIml>();
    RegisterPurchaseTypes(registry);
}

} // namespace services
