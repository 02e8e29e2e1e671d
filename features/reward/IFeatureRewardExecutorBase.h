// A reward executor grants one type of reward ("add_currency", "add_item", ...); the reward
// handler hands every reward to the executor of its type.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "features/reward/RewardRecord.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace features {

class IFeatureRewardExecutorBase {
public:
    virtual ~IFeatureRewardExecutorBase() = default;

    virtual std::string RewardType() const = 0;
    // `startPosAnimation` is the UI rectangle a reward animation starts from, or none.
    virtual void ReceiveReward(const IRewardRecord& rewardRecord,
                               platform::Ref<platform::ui::RectTransform> startPosAnimation) = 0;
};
BOOST_DESCRIBE_STRUCT(IFeatureRewardExecutorBase, (), ())

// The base of the executors, so that type discovery can find every one of them.
class FeatureRewardExecutorBase : public IFeatureRewardExecutorBase {
public:
    BOOST_DESCRIBE_CLASS(FeatureRewardExecutorBase, (IFeatureRewardExecutorBase), (), (), ())
};

} // namespace features
