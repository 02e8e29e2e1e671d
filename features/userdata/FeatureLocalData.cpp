#include "features/userdata/FeatureLocalData.h"

#include <stdexcept>

namespace features {

// Each record's ControllerType() is defined beside its controller (features/controllers), which
// this module does not include.

void FeatureUserLevelData::SetLevelStatusByLevel(int32_t level, FeatureLevelItemData::Status status) {
    auto it = LevelToLevelData.find(level);
    if (it == LevelToLevelData.end() || !it->second)
        throw std::out_of_range("The given key '" + std::to_string(level) + "' was not present in the dictionary.");
    it->second->LevelStatus = status;
}

} // namespace features
