/*
 * Enters the feature layer's classes into the type registry by one call to RegisterTypes. Control
 * first runs through the group functions for rewards, blueprints, user data and analytics, then
 * registers the remaining views, services and settings here, with two more helpers for the
 * break-ads and loading-screen types. No state is kept between the calls; the registry passed in
 * is the one thing they share. The order of the calls is the order in which types reach that
 * registry, which makes moving a line a change of behaviour and not of style.
 */
#include "features/RegisterTypes.h"
#include "features/RegisterTypeGroups.h"

#include "features/ads/FeatureAdsServices.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/ads/FeatureNoAds.h"
#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"
#include "features/components/FeatureScreenCaptureService.h"
#include "features/components/FeatureToastController.h"
#include "features/components/FeatureToolRuntime.h"
#include "features/components/SceneComponents.h"
#include "features/blueprints/RegisterFeatureBlueprints.h"
#include "features/button/FeatureButtonView.h"
#include "features/factories/FeatureBaseFactoryItem.h"
#include "features/preload/FeaturePreLoadServices.h"
#include "features/currency/FeatureCurrencyView.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/installers/GameFeaturesSetting.h"
#include "features/loading/FeatureLoadingScreenPresenter.h"
#include "features/services/FeatureDeepLinkService.h"
#include "features/services/FeatureScreenShowServices.h"
#include "features/services/FeatureSoundServices.h"
#include "features/services/FeatureVibrateServices.h"
#include "platform/di/Injectable.h"

namespace features {

// User data comes before the services below: FeatureAdsServices, for one, takes the ads,
// game-session and level controllers that RegisterUserDataTypes enters.
void RegisterTypes(platform::TypeRegistry& registry) {
    RegisterRewardTypes(registry);
    RegisterFeatureBlueprints(registry);
    RegisterUserDataTypes(registry);
    RegisterAnalyticsTypes(registry);
    platform::di::RegisterInjectable<FeatureButtonView>(registry);
    // The interface and the base go in by plain Register, ahead of the service that goes in as an
    // injectable.
    registry.Register<IFeatureScreenShow>();
    registry.Register<FeatureBaseScreenShow>();
    platform::di::RegisterInjectable<FeatureScreenShowServices>(registry);
    registry.Register<FeatureSoundServices>();
    registry.Register<IFeatureVibrationService>();
    platform::di::RegisterInjectable<FeatureVibrateServices>(registry);
    platform::di::RegisterInjectable<FeatureDeepLinkService>(registry);
    platform::di::RegisterInjectable<FeaturePreLoadServices>(registry);
    registry.Register<IFeatureBaseItemFactory>();
    registry.Register<FeatureFlyingAnimationView>();
    platform::di::RegisterInjectable<FeatureCurrencyView>(registry);
    platform::di::RegisterInjectable<FeatureFlyingAnimationController>(registry);
    registry.Register<FeatureToastController>();
    registry.Register<FeatureGameVersion>();
    registry.Register<FeatureAutoRotate>();
    registry.Register<FeatureScreenCaptureService>();
    registry.Register<FeatureToolRuntime>();
    RegisterBreakAdsTypes(registry);
    platform::di::RegisterInjectable<FeatureHandleSoundWhenOpenAdsServices>(registry);
    platform::di::RegisterInjectable<FeatureAdsServices>(registry);
    platform::di::RegisterInjectable<FeatureAdsServicesCreative>(registry);
    platform::di::RegisterInjectable<FeatureCreativeServices>(registry);
    registry.Register<GameFeaturesSetting>();
    RegisterLoadingScreenTypes(registry);
}

} // namespace features
