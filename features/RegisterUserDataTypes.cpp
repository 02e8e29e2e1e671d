// The state machine, the user-data records with their controllers, time marks and unlock conditions.
#include "features/RegisterTypeGroups.h"

#include "features/conditions/ConditionHandler.h"
#include "features/conditions/Conditions.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/controllers/FeatureIAPOwnerPackControllerData.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/controllers/FeatureRewardDataControllerData.h"
#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "features/debug/FeatureDummyLog.h"
#include "features/debug/FeatureListDebugDevicesFromRemoteConfig.h"
#include "features/states/FeatureStateMachine.h"
#include "features/states/IFeatureGameState.h"
#include "features/states/IFeatureStateMachine.h"
#include "features/timemark/TimeMarkData.h"
#include "features/timemark/TimeMarkDataController.h"
#include "features/timemark/TimeMarkService.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "features/userdata/IFeatureLocalData.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "platform/di/Injectable.h"

namespace features {

// Builds up the user-data layer in dependency order: state-machine types, the interfaces for local
// data and controllers, the records, the controllers that work on them, then time marks and
// conditions. Records go through RegisterFeatureRecord, controllers and services through
// RegisterInjectable, and types that need neither through plain Register. A new data class
// therefore needs two entries, one for its record and one for its controller.
void RegisterUserDataTypes(platform::TypeRegistry& registry) {
    registry.Register<IFeatureGameState>();
    registry.Register<IFeatureStateMachine>();
    platform::di::RegisterInjectable<FeatureStateMachine>(registry);
    registry.Register<IFeatureLocalData>();
    registry.Register<IFeatureControllerData>();
    registry.Register<IFeatureIgnoreCreateLocalDataFromReflection>();
    // The seven records of this block stand ahead of the seven controllers below. TimeMarkData
    // follows later, beside its own controller.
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
    // As an example of the order rule above, a controller whose constructor took
    // FeatureInventoryDataControllerData would have to stand somewhere below that line, while one
    // that takes no other controller can stand anywhere in the block.
    platform::di::RegisterInjectable<FeatureGameSessionControllerData>(registry);
    platform::di::RegisterInjectable<FeatureIAPOwnerPackControllerData>(registry);
    platform::di::RegisterInjectable<FeatureInventoryDataControllerData>(registry);
    platform::di::RegisterInjectable<FeatureLevelDataControllerData>(registry);
    platform::di::RegisterInjectable<FeatureRewardDataControllerData>(registry);
    platform::di::RegisterInjectable<FeatureUserSettingDataControllerData>(registry);
    // Time marks repeat the same pattern in small: the record, then the controller, then the
    // service. Keep the three in this order when adding to them.
    RegisterFeatureRecord<TimeMarkData>(registry);
    platform::di::RegisterInjectable<TimeMarkDataController>(registry);
    platform::di::RegisterInjectable<TimeMarkService>(registry);
    // The handler and the three conditions are injectables, while their interfaces are entered by
    // RegisterRewardTypes, which RegisterTypes calls before this function.
    platform::di::RegisterInjectable<ConditionHandler>(registry);
    platform::di::RegisterInjectable<LevelCondition>(registry);
    platform::di::RegisterInjectable<AdsCondition>(registry);
    platform::di::RegisterInjectable<NoneCondition>(registry);
    registry.Register<FeatureDataState>();
    registry.Register<FeatureUserDataManager>();

    platform::di::RegisterInjectable<FeatureListDebugDevicesFromRemoteConfig>(registry);
    registry.Register<FeatureDummyLog>();
}

} // namespace features
