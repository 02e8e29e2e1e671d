/*
 * Routes rewards to executors through a map keyed by reward type, which the constructor fills. A
 * pack is first recorded as owned, then its rows become plain records and take the same path as
 * loose rewards: one start rectangle is found for the whole batch, and each record is looked up by
 * its type.
 */
#include "features/rewarddispatch/FeatureRewardHandler.h"

#include <stdexcept>
#include <utility>

namespace features {

FeatureRewardHandler::FeatureRewardHandler(std::vector<std::shared_ptr<IFeatureRewardExecutorBase>> listRewardHandle,
                                           std::shared_ptr<FeatureRewardDataControllerData> featureRewardDataControllerData)
    : featureRewardDataControllerData(std::move(featureRewardDataControllerData)) {
    for (auto& executor : listRewardHandle) {
        // Read before emplace moves the executor away; the message below needs the type too.
        std::string type = executor->RewardType();
        if (!rewardIdToRewardExecutor.emplace(type, std::move(executor)).second) {
            std::string message = "Two reward executors for the reward type ";
            message += type;
            throw std::invalid_argument(message);
        }
    }
}

void FeatureRewardHandler::AddRewards(const std::vector<std::shared_ptr<IRewardRecord>>& rewards,
                                      platform::Ref<platform::GameObject> sourceGameObject) {
    // Stays empty without a source object; the rewards are still handed out.
    platform::Ref<platform::ui::RectTransform> start;
    if (sourceGameObject) start = sourceGameObject->GetComponent<platform::ui::RectTransform>();
    for (const auto& reward : rewards) ReceiveReward(*reward, start);
}

void FeatureRewardHandler::ReceiveReward(const IRewardRecord& rewardRecord, platform::Ref<platform::ui::RectTransform> startPos) {
    auto it = rewardIdToRewardExecutor.find(rewardRecord.GetRewardType());
    // A type with no executor grants nothing and raises no error, so the rest of the batch still
    // goes on.
    if (it != rewardIdToRewardExecutor.end()) it->second->ReceiveReward(rewardRecord, std::move(startPos));
}

void FeatureRewardHandler::AddRewardsWithPackId(const std::string& iapPackId,
                                                const std::vector<FeatureRewardBlueprintData>& rewardBlueprintDatas,
                                                platform::Ref<platform::GameObject> sourceGameObject) {
    // Recorded before the grants: if this throws, no reward is handed out.
    featureRewardDataControllerData->AddOwnerPack(iapPackId, rewardBlueprintDatas);
    std::vector<std::shared_ptr<IRewardRecord>> rewards;
    for (const auto& row : rewardBlueprintDatas) {
        auto reward = std::make_shared<RewardRecord>();
        reward->RewardType = row.RewardType;
        reward->RewardValue = row.RewardValue;
        reward->RewardId = row.RewardId;
        rewards.push_back(std::move(reward));
    }
    AddRewards(rewards, std::move(sourceGameObject));
}

} // namespace features
