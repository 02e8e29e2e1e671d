#include "features/RegisterTypes.h"

#include "features/blueprints/RegisterFeatureBlueprints.h"
#include "features/button/FeatureButtonView.h"
#include "features/factories/FeatureBaseFactoryItem.h"
#include "features/preload/FeaturePreLoadServices.h"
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
    platform::di::RegisterInjectable<FeatureButtonView>(registry);
    platform::di::RegisterInjectable<FeaturePreLoadServices>(registry);
    registry.Register<IFeatureBaseItemFactory>();
}

} // namespace features
