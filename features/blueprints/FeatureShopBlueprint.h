// The shop prices of items: how an item is unlocked and what it costs in which currency. Keyed by
// the item's Id; always read from the packaged resources.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "features/blueprints/FeatureItemData.h"

namespace features {

struct FeatureShopRecord {
    std::string Id;
    FeatureItemData::UnlockType UnlockType = FeatureItemData::UnlockType::None;
    std::string CurrencyID;
    int32_t Price = 0;
};
BOOST_DESCRIBE_STRUCT(FeatureShopRecord, (), (Id, UnlockType, CurrencyID, Price))

class FeatureShopBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, FeatureShopRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, FeatureShopRecord>;
    BOOST_DESCRIBE_CLASS(FeatureShopBlueprint, (Base), (), (), ())
};

} // namespace features
