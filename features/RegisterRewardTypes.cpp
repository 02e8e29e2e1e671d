// Conditions, rewards and their executors, and the purchase service.
#include "features/RegisterTypeGroups.h"

#include "features/conditions/ICondition.h"
#include "features/conditions/IConditionRecord.h"
#include "features/iap/FeatureIapServices.h"
#include "features/reward/IFeatureRewardExecutorBase.h"
#include "features/reward/RewardRecord.h"
#include "features/rewarddispatch/FeatureRewardExecutors.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"
#include "platform/di/Injectable.h"

namespace features {

// Takes the types from the abstract to the concrete: record and condition interfaces first, then
// the reward record, the executor bases and the classes built on them. The registry sees the types
// in the order of these lines, so a new type goes in next to its kind rather than at the end.
void RegisterRewardTypes(platform::TypeRegistry& registry) {
    registry.Register<IConditionRecord>();
    registry.Register<ICondition>();
    registry.Register<IRewardRecord>();
    registry.Register<RewardRecord>();
    registry.Register<IFeatureRewardExecutorBase>();
    registry.Register<FeatureRewardExecutorBase>();
    // From here on the types go through RegisterInjectable instead of the plain Register used for
    // the interfaces, records and bases above.
    platform::di::RegisterInjectable<FeatureAddCurrencyExecutor>(registry);
    platform::di::RegisterInjectable<FeatureAddItemExecutor>(registry);
    platform::di::RegisterInjectable<FeatureRemoveAdsRewardExecutor>(registry);
    platform::di::RegisterInjectable<FeatureRewardHandler>(registry);
    platform::di::RegisterInjectable<FeatureIapServices>(registry);
}

} // namespace features
