/*
 * Carries out rewards by passing them on: currency and item rewards go to the inventory, the
 * removal of ads to the ads service. Each executor holds only the shared service it calls and
 * keeps no record of past rewards.
 */
#include "features/rewarddispatch/FeatureRewardExecutors.h"

#include <utility>

namespace features {

FeatureAddCurrencyExecutor::FeatureAddCurrencyExecutor(std::shared_ptr<FeatureInventoryDataControllerData> inventory)
    : inventory(std::move(inventory)) {}

// A record with id "gold" and value 50 adds 50 to gold, then flies gold.
void FeatureAddCurrencyExecutor::ReceiveReward(const IRewardRecord& rewardRecord,
                                               platform::Ref<platform::ui::RectTransform> startPosAnimation) {
    // Not awaited: the balance is set at once, the task only carries an unknown-currency failure.
    (void)inventory->AddCurrency(rewardRecord.GetRewardValue(), rewardRecord.GetRewardId());
    // This call is virtual, so a subclass can change the flight without touching the grant.
    AnimationCurrency(rewardRecord.GetRewardId(), std::move(startPosAnimation));
}

void FeatureAddCurrencyExecutor::AnimationCurrency(const std::string& currencyId,
                                                   platform::Ref<platform::ui::RectTransform> startPosAnimation) {
    // No claim sound; 6 to 9 items, a second of flight, a light punch.
    inventory->AnimationFlyCurrency(currencyId, std::move(startPosAnimation), "", 6, 10, 1.0f, 0.3f);
}

FeatureAddItemExecutor::FeatureAddItemExecutor(std::shared_ptr<FeatureInventoryDataControllerData> inventory)
    : inventory(std::move(inventory)) {}

// The start rectangle goes unused: no animation is started from here.
void FeatureAddItemExecutor::ReceiveReward(const IRewardRecord& rewardRecord, platform::Ref<platform::ui::RectTransform>) {
    (void)inventory->AddItem(rewardRecord, FeatureItemData::Status::Owned);
}

FeatureRemoveAdsRewardExecutor::FeatureRemoveAdsRewardExecutor(std::shared_ptr<FeatureAdsServices> featureAdsServices)
    : featureAdsServices(std::move(featureAdsServices)) {}

// The record is not read, so its id and value make no difference to the call.
void FeatureRemoveAdsRewardExecutor::ReceiveReward(const IRewardRecord&, platform::Ref<platform::ui::RectTransform>) {
    featureAdsServices->RemoveAds();
}

} // namespace features
