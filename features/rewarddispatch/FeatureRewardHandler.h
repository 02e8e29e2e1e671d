// The reward dispatch: every reward goes to the executor registered for its type; a type
// without an executor is skipped. Also grants a bought pack, recording its repeating rewards.
#pragma once

#include <boost/describe.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/blueprints/FeatureShopPackBlueprint.h"
#include "features/controllers/FeatureRewardDataControllerData.h"
#include "features/reward/IFeatureRewardExecutorBase.h"
#include "platform/di/Deps.h"
#include "platform/engine/GameObject.h"

namespace features {

class FeatureRewardHandler {
public:
    using Inject = platform::di::Deps<platform::di::All<IFeatureRewardExecutorBase>, FeatureRewardDataControllerData>;
    // Two executors of one type are a set-up error (std::invalid_argument).
    FeatureRewardHandler(std::vector<std::shared_ptr<IFeatureRewardExecutorBase>> listRewardHandle,
                         std::shared_ptr<FeatureRewardDataControllerData> featureRewardDataControllerData);

    // In list order; the animations start from the source's UI rectangle when it has one.
    void AddRewards(const std::vector<std::shared_ptr<IRewardRecord>>& rewards,
                    platform::Ref<platform::GameObject> sourceGameObject = {});
    void ReceiveReward(const IRewardRecord& rewardRecord, platform::Ref<platform::ui::RectTransform> startPos = {});
    // Records the pack's repeating rewards, then grants every row.
    void AddRewardsWithPackId(const std::string& iapPackId, const std::vector<FeatureRewardBlueprintData>& rewardBlueprintDatas,
                              platform::Ref<platform::GameObject> sourceGameObject = {});

private:
    std::shared_ptr<FeatureRewardDataControllerData> featureRewardDataControllerData;
    std::map<std::string, std::shared_ptr<IFeatureRewardExecutorBase>> rewardIdToRewardExecutor;

    BOOST_DESCRIBE_CLASS(FeatureRewardHandler, (), (), (), (featureRewardDataControllerData))
};

} // namespace features
