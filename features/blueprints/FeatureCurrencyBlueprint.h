// The soft currencies: name, icon, the cap of the balance and the flying item of a collection.
// Keyed by Id; always read from the packaged resources.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"

namespace features {

struct FeatureCurrencyRecord {
    std::string Id;
    std::string Name;
    // Asset key of the icon.
    std::string IconAddressable;
    // The cap of the balance.
    int32_t Max = 0;
    // Asset key of the item that flies to the counter when the currency is collected.
    std::string FlyingObject;
};
BOOST_DESCRIBE_STRUCT(FeatureCurrencyRecord, (), (Id, Name, IconAddressable, Max, FlyingObject))

class FeatureCurrencyBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, FeatureCurrencyRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, FeatureCurrencyRecord>;
    BOOST_DESCRIBE_CLASS(FeatureCurrencyBlueprint, (Base), (), (), ())
};

} // namespace features
