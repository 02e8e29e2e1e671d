// The levels, keyed by level number: template, description, and the items of a level's unlock
// reward (a level with any is a reward level) with its alternative reward. Always read from the
// packaged resources.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"

namespace features {

struct FeatureLevelRecord {
    int32_t Level = 0;
    std::string PrefabName;
    std::string Description;
    // Item ids of the level's unlock reward.
    std::vector<std::string> Rewards;
    // Currency or item id to amount, written "Coin:100,Gem:5".
    std::map<std::string, int32_t> AltReward;
};
BOOST_DESCRIBE_STRUCT(FeatureLevelRecord, (), (Level, PrefabName, Description, Rewards, AltReward))

class FeatureLevelBlueprint : public blueprint::GenericBlueprintReaderByRow<int32_t, FeatureLevelRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<int32_t, FeatureLevelRecord>;
    BOOST_DESCRIBE_CLASS(FeatureLevelBlueprint, (Base), (), (), ())
};

} // namespace features
