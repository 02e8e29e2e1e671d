// The items the player can own, by category; a default item is owned from the start and is the
// first choice of its category. Keyed by Id; always read from the packaged resources.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"

namespace features {

struct FeatureItemRecord {
    std::string Id;
    std::string Name;
    std::string Description;
    // Asset key of the image.
    std::string ImageAddress;
    std::string Category;
    bool IsDefaultItem = false;
};
BOOST_DESCRIBE_STRUCT(FeatureItemRecord, (), (Id, Name, Description, ImageAddress, Category, IsDefaultItem))

class FeatureItemBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, FeatureItemRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, FeatureItemRecord>;
    BOOST_DESCRIBE_CLASS(FeatureItemBlueprint, (Base), (), (), ())
};

} // namespace features
