// The reward executors of the feature template: soft currency, items and the removal of ads.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "features/ads/FeatureAdsServices.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/reward/IFeatureRewardExecutorBase.h"
#include "platform/di/Deps.h"

namespace features {

// Adds RewardValue of the currency RewardId, then flies the currency from the granting rectangle.
class FeatureAddCurrencyExecutor : public FeatureRewardExecutorBase {
public:
    using Inject = platform::di::Deps<FeatureInventoryDataControllerData>;
    explicit FeatureAddCurrencyExecutor(std::shared_ptr<FeatureInventoryDataControllerData> inventory);

    std::string RewardType() const override { return "add_currency"; }
    void ReceiveReward(const IRewardRecord& rewardRecord, platform::Ref<platform::ui::RectTransform> startPosAnimation) override;

protected:
    // The collection animation of the granted currency; none without a start rectangle.
    virtual void AnimationCurrency(const std::string& currencyId, platform::Ref<platform::ui::RectTransform> startPosAnimation);

    std::shared_ptr<FeatureInventoryDataControllerData> inventory;

    BOOST_DESCRIBE_CLASS(FeatureAddCurrencyExecutor, (FeatureRewardExecutorBase), (), (inventory), ())
};

// The item RewardId becomes owned.
class FeatureAddItemExecutor : public FeatureRewardExecutorBase {
public:
    using Inject = platform::di::Deps<FeatureInventoryDataControllerData>;
    explicit FeatureAddItemExecutor(std::shared_ptr<FeatureInventoryDataControllerData> inventory);

    std::string RewardType() const override { return "add_item"; }
    void ReceiveReward(const IRewardRecord& rewardRecord, platform::Ref<platform::ui::RectTransform> startPosAnimation) override;

private:
    std::shared_ptr<FeatureInventoryDataControllerData> inventory;

    BOOST_DESCRIBE_CLASS(FeatureAddItemExecutor, (FeatureRewardExecutorBase), (), (), (inventory))
};

// Removes the ads for good.
class FeatureRemoveAdsRewardExecutor : public FeatureRewardExecutorBase {
public:
    static constexpr const char* REWARD_ID = "remove_ads";

    using Inject = platform::di::Deps<FeatureAdsServices>;
    explicit FeatureRemoveAdsRewardExecutor(std::shared_ptr<FeatureAdsServices> featureAdsServices);

    std::string RewardType() const override { return REWARD_ID; }
    void ReceiveReward(const IRewardRecord& rewardRecord, platform::Ref<platform::ui::RectTransform> startPosAnimation) override;

private:
    std::shared_ptr<FeatureAdsServices> featureAdsServices;

    BOOST_DESCRIBE_CLASS(FeatureRemoveAdsRewardExecutor, (FeatureRewardExecutorBase), (), (), (featureAdsServices))
};

} // namespace features
