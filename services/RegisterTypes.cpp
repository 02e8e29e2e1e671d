/*
 * Fills one registry with the service layer's types by running the ad settings and analytics
 * groups, adding the remaining ad types itself and ending with the purchase group.
 */
#include "services/RegisterTypes.h"
#include "services/RegisterTypeGroups.h"

#include "platform/di/Injectable.h"
#include "services/adlayer/ApplovinAdRevenueTracker.h"
#include "services/ads/AppTrackingServices.h"
#include "services/ads/DummyAdServices.h"
#include "services/adlayer/PreloadAdService.h"
#include "services/purchase/RegisterPurchaseTypes.h"

namespace services {

void RegisterTypes(platform::TypeRegistry& registry) {
    RegisterAdSettingsTypes(registry);
    RegisterAnalyticsTypes(registry);

    // The rest of the ad layer.
    registry.Register<PreLoadEvent>();
    // PreloadAdService::Tick creates this when an interstitial it was timing becomes ready.
    registry.Register<PreLoadInter>();
    registry.Register<PreLoadReward>();
    registry.Register<PreLoadAOA>();
    // AdServiceInstaller does not name this class; it binds the types derived from
    // IAdRevenueTracker.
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
