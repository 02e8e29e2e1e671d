#include "features/userdata/FeatureLocalData.h"

#include <stdexcept>

namespace features {

// The controllers of these records are not part of the build yet: until they are, each record is
// bound for every holder (the installer logs that it has no controller).
const platform::TypeInfo* FeatureAdsData::ControllerType() const { return nullptr; }
const platform::TypeInfo* FeatureGameSessionData::ControllerType() const { return nullptr; }
const platform::TypeInfo* FeatureIAPOwnerPackData::ControllerType() const { return nullptr; }
const platform::TypeInfo* FeatureInventoryData::ControllerType() const { return nullptr; }
const platform::TypeInfo* FeatureRewardData::ControllerType() const { return nullptr; }
const platform::TypeInfo* FeatureUserLevelData::ControllerType() const { return nullptr; }
const platform::TypeInfo* FeatureUserSettingData::ControllerType() const { return nullptr; }

void FeatureUserLevelData::SetLevelStatusByLevel(int32_t level, FeatureLevelItemData::Status status) {
    auto it = LevelToLevelData.find(level);
    if (it == LevelToLevelData.end() || !it->second)
        throw std::out_of_range("The given key '" + std::to_string(level) + "' was not present in the dictionary.");
    it->second->LevelStatus = status;
}

} // namespace features
