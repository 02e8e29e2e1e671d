#include "features/RegisterTypes.h"

#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"
#include "features/components/FeatureToastController.h"
#include "features/components/SceneComponents.h"
#include "features/blueprints/RegisterFeatureBlueprints.h"
#include "features/conditions/ICondition.h"
#include "features/conditions/IConditionRecord.h"
#include "features/reward/RewardRecord.h"
#include "features/states/FeatureStateMachine.h"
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
    registry.Register<FeatureDataState>();
    registry.Register<FeatureUserDataManager>();
    registry.Register<FeatureToastController>();
    registry.Register<FeatureGameVersion>();
    registry.Register<FeatureAutoRotate>();
    RegisterBreakAdsTypes(registry);
    platform::di::RegisterInjectable<FeatureHandleSoundWhenOpenAdsServices>(registry);
}

} // namespace features
