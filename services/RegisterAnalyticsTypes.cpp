// Analytics: records, the service and its trackers.
#include "services/RegisterTypeGroups.h"

#include "platform/di/Injectable.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/AnalyticsEvents.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"

namespace services {

// Enters the analytics group in the caller's registry, after the ad settings group when called
// from RegisterTypes. Not every tracked event is here: PreLoadInter, PreLoadReward and PreLoadAOA,
// which PreloadAdService sends to the analytics service, are registered in RegisterTypes with the
// ad layer.
void RegisterAnalyticsTypes(platform::TypeRegistry& registry) {
    registry.Register<IEvent>();
    registry.Register<CustomEvent>();
    registry.Register<GameLaunched>();
    registry.Register<SessionStarted>();
    registry.Register<Heartbeat>();
    registry.Register<FocusOut>();
    registry.Register<FocusIn>();
    registry.Register<LocationChange>();
    // ApplovinAdRevenueTracker builds one of these for each paid ad report and passes the same
    // object to the signal bus and to Track.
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
    // The ad layer's constructors ask for the service by this contract, not by the
    // AnalyticServices class.
    registry.Register<IAnalyticServices>();
    registry.Register<AnalyticServices>();
    registry.Register<AnalyticsEventCustomizationConfig>();
    registry.Register<BaseTracker>();
    // The two concrete trackers go through RegisterInjectable, while BaseTracker above uses plain
    // Register. ApplovinAdRevenueTracker is registered the same way, and its header lists the
    // constructor's dependencies in an Inject alias.
    platform::di::RegisterInjectable<FirebaseAnalyticTracker>(registry);
    platform::di::RegisterInjectable<AppsflyerTracker>(registry);
}

} // namespace services
