// The only holder of FeatureRewardData: the repeating rewards of bought packs, and which of them
// are due again. A reward is due once at least its Repeat of whole local calendar days have passed
// since its last receipt, across year ends too. Nothing here saves.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/blueprints/FeatureShopPackBlueprint.h"
#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "platform/di/Deps.h"

namespace features {

class FeatureRewardDataControllerData : public IFeatureControllerData {
public:
    using Inject = platform::di::Deps<FeatureRewardData>;
    explicit FeatureRewardDataControllerData(std::shared_ptr<FeatureRewardData> featureRewardData);

    // Records the pack's rewards that repeat (Repeat above 0), adding the value of a reward type
    // the pack already has; the pack gets an entry even when none repeats.
    void AddOwnerPack(const std::string& packID, const std::vector<FeatureRewardBlueprintData>& rewardIdToData);
    // (reward type, reward) of every due reward: packs in map order, rewards in map order.
    std::vector<std::pair<std::string, std::shared_ptr<FeatureRewardItemData>>> GetAvailableRepeatedReward() const;
    bool IsExistAvailableRepeatedReward() const;

private:
    std::shared_ptr<FeatureRewardData> featureRewardData;

    BOOST_DESCRIBE_CLASS(FeatureRewardDataControllerData, (IFeatureControllerData), (), (), (featureRewardData))
};

} // namespace features
