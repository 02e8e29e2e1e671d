#include "features/RegisterTypes.h"

#include "features/iap/FeatureIapServices.h"
#include "features/rewarddispatch/FeatureRewardExecutors.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"

#include "features/ads/FeatureAdsServices.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/ads/FeatureNoAds.h"
#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"
#include "features/components/FeatureToastController.h"
#include "features/components/SceneComponents.h"
#include "features/analytics/FeatureAnalyticEvents.h"
#include "features/analytics/FeatureAnalyticHandler.h"
#include "features/analytics/TallmarkAnalyticEventFactory.h"
#include "features/blueprints/RegisterFeatureBlueprints.h"
#include "features/button/FeatureButtonView.h"
#include "features/conditions/ConditionHandler.h"
#include "features/conditions/Conditions.h"
#include "features/factories/FeatureBaseFactoryItem.h"
#include "features/preload/FeaturePreLoadServices.h"
#include "features/conditions/ICondition.h"
#include "features/currency/FeatureCurrencyView.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/installers/GameFeaturesSetting.h"
#include "features/loading/FeatureLoadingScreenPresenter.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/controllers/FeatureIAPOwnerPackControllerData.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/controllers/FeatureRewardDataControllerData.h"
#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "features/conditions/IConditionRecord.h"
#include "features/debug/FeatureDummyLog.h"
#include "features/debug/FeatureListDebugDevicesFromRemoteConfig.h"
#include "features/reward/RewardRecord.h"
#include "features/services/FeatureDeepLinkService.h"
#include "features/services/FeatureScreenShowServices.h"
#include "features/services/FeatureSoundServices.h"
#include "features/services/FeatureVibrateServices.h"
#include "features/states/FeatureStateMachine.h"
#include "features/timemark/TimeMarkDataController.h"
#include "features/timemark/TimeMarkService.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "platform/di/Injectable.h"

namespace features {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<IConditionRecord>();
    registry.Register<ICondition>();
    registry.Register<IRewardRecord>();
    registry.Register<RewardRecord>();
    registry.Register<IFeatureRewardExecutorBase>();
    registry.Register<FeatureRewardExecutorBase>();
    platform::di::RegisterInjectable<FeatureAddCurrencyExecutor>(registry);
    platform::di::RegisterInjectable<FeatureAddItemExecutor>(registry);
    platform::di::RegisterInjectable<FeatureRemoveAdsRewardExecutor>(registry);
    platform::di::RegisterInjectable<FeatureRewardHandler>(registry);
    platform::di::RegisterInjectable<FeatureIapServices>(registry);
    RegisterFeatureBlueprints(registry);
    registry.Register<IFeatureGameState>();
    registry.Register<IFeatureStateMachine>();
    platform::di::RegisterInjectable<FeatureStateMachine>(registry);
    registry.Register<IFeatureLocalData>();
    registry.Register<IFeatureControllerData>();
    registry.Register<IFeatureIgnoreCreateLocalDataFromReflection>();
    RegisterFeatureRecord<FeatureAdsData>(registry);
    RegisterFeatureRecord<FeatureGameSessionData>(registry);
    RegisterFeatureRecord<FeatureIAPOwnerPackData>(registry);
    RegisterFeatureRecord<FeatureInventoryData>(registry);
    RegisterFeatureRecord<FeatureRewardData>(registry);
    RegisterFeatureRecord<FeatureUserLevelData>(registry);
    RegisterFeatureRecord<FeatureUserSettingData>(registry);
    // Controllers are created in this order while the records are installed; one that takes
    // another controller comes after it.
    platform::di::RegisterInjectable<FeatureAdsControllerData>(registry);
    platform::di::RegisterInjectable<FeatureGameSessionControllerData>(registry);
    platform::di::RegisterInjectable<FeatureIAPOwnerPackControllerData>(registry);
    platform::di::RegisterInjectable<FeatureInventoryDataControllerData>(registry);
    platform::di::RegisterInjectable<FeatureLevelDataControllerData>(registry);
    platform::di::RegisterInjectable<FeatureRewardDataControllerData>(registry);
    platform::di::RegisterInjectable<FeatureUserSettingDataControllerData>(registry);
    RegisterFeatureRecord<TimeMarkData>(registry);
    platform::di::RegisterInjectable<TimeMarkDataController>(registry);
    platform::di::RegisterInjectable<TimeMarkService>(registry);
    platform::di::RegisterInjectable<ConditionHandler>(registry);
    platform::di::RegisterInjectable<LevelCondition>(registry);
    platform::di::RegisterInjectable<AdsCondition>(registry);
    platform::di::RegisterInjectable<NoneCondition>(registry);
    registry.Register<FeatureDataState>();
    registry.Register<FeatureUserDataManager>();

    platform::di::RegisterInjectable<FeatureListDebugDevicesFromRemoteConfig>(registry);
    registry.Register<FeatureDummyLog>();

    registry.Register<InterstitialAdEligibleEvent>();
    registry.Register<InterstitialAdDisplayedEvent>();
    registry.Register<InterstitialAdClosedEvent>();
    registry.Register<InterstitialAdDisplayedFailedEvent>();
    registry.Register<InterstitialAdClickedEvent>();
    registry.Register<InterstitialAdDownloadedEvent>();
    registry.Register<InterstitialAdLoadFailedEvent>();
    registry.Register<InterstitialAdCalledEvent>();
    registry.Register<RewardedAdEligibleEvent>();
    registry.Register<RewardedAdOfferEvent>();
    registry.Register<RewardedAdLoadedEvent>();
    registry.Register<RewardedAdLoadFailedEvent>();
    registry.Register<RewardedAdCalledEvent>();
    registry.Register<RewardedAdDisplayedEvent>();
    registry.Register<RewardedAdCompleted>();
    registry.Register<RewardedSkippedEvent>();
    registry.Register<RewardedAdLoadClicked>();
    registry.Register<RewardAdFailed>();
    registry.Register<AppOpenCalledEvent>();
    registry.Register<AppOpenEligibleEvent>();
    registry.Register<AppOpenLoadFailedEvent>();
    registry.Register<AppOpenLoadedEvent>();
    registry.Register<AppOpenClosedEvent>();
    registry.Register<AppOpenFailedEvent>();
    registry.Register<AppOpenOpenedEvent>();
    registry.Register<AppOpenClickedEvent>();
    registry.Register<LevelStartEvent>();
    registry.Register<LevelWinEvent>();
    registry.Register<LevelLoseEvent>();
    registry.Register<FirstWinEvent>();
    registry.Register<LevelSkippedEvent>();
    registry.Register<EarnVirtualCurrencyEvent>();
    registry.Register<SpendVirtualCurrencyEvent>();
    registry.Register<TutorialCompletionEvent>();
    registry.Register<BuildingUnlockEvent>();
    registry.Register<Quillmer::FeatureBuildingUnlock>();
    registry.Register<Quillmer::GameTutorialCompletion>();
    registry.Register<IFeatureBaseAnalyticEventFactory>();
    registry.Register<FeatureBaseAnalyticEventFactory>();
    platform::di::RegisterInjectable<Tallmark::TallmarkAnalyticEventFactory>(registry);
    platform::di::RegisterInjectable<FeatureAnalyticHandler>(registry);
    platform::di::RegisterInjectable<FeatureButtonView>(registry);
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
    RegisterBreakAdsTypes(registry);
    platform::di::RegisterInjectable<FeatureHandleSoundWhenOpenAdsServices>(registry);
    platform::di::RegisterInjectable<FeatureAdsServices>(registry);
    platform::di::RegisterInjectable<FeatureAdsServicesCreative>(registry);
    platform::di::RegisterInjectable<FeatureCreativeServices>(registry);
    registry.Register<GameFeaturesSetting>();
    RegisterLoadingScreenTypes(registry);
}

} // namespace features
