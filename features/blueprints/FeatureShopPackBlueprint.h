// The purchase packs, keyed by store product id, each with its rewards on the rows that follow
// it (a row adds a reward when its RewardType cell is filled). Always read from the packaged
// resources.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "blueprint/reader/BlueprintByRow.h"
#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "features/reward/RewardRecord.h"
#include "services/purchase/PurchaseTypes.h"

namespace features {

// One reward of a pack.
class FeatureRewardBlueprintData : public RewardRecord {
public:
    // Days between repeats; 0 for a one-time reward.
    int32_t Repeat = 0;
    std::string RewardIcon;
    std::string RewardContent;
    // Asset key of the flying item of the collection.
    std::string AddressableFlyingItem;

    BOOST_DESCRIBE_CLASS(FeatureRewardBlueprintData, (RewardRecord), (Repeat, RewardIcon, RewardContent, AddressableFlyingItem),
                         (), ())
};

struct FeatureShopPackRecord {
    // The store product id.
    std::string Id;
    std::vector<std::string> Platforms;
    services::ProductType ProductType = services::ProductType::Consumable;
    std::string ImageAddress;
    std::string Name;
    std::string Description;
    std::string DefaultPrice;
    blueprint::BlueprintByRow<FeatureRewardBlueprintData> RewardIdToRewardDatas;
};
BOOST_DESCRIBE_STRUCT(FeatureShopPackRecord, (),
                      (Id, Platforms, ProductType, ImageAddress, Name, Description, DefaultPrice, RewardIdToRewardDatas))

class FeatureShopPackBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, FeatureShopPackRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, FeatureShopPackRecord>;

public:
    // The packs whose Platforms hold exactly "Android", in table order.
    std::vector<FeatureShopPackRecord> GetPack() const;

    BOOST_DESCRIBE_CLASS(FeatureShopPackBlueprint, (Base), (), (), ())
};

} // namespace features
