/*
 * Keeps the owned pack ids in a list that both methods share, with a linear search deciding
 * ownership and guarding each addition.
 */
#include "features/controllers/FeatureIAPOwnerPackControllerData.h"

#include <algorithm>

namespace features {

const platform::TypeInfo* FeatureIAPOwnerPackData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureIAPOwnerPackControllerData>();
}

FeatureIAPOwnerPackControllerData::FeatureIAPOwnerPackControllerData(
    std::shared_ptr<FeatureIAPOwnerPackData> featureIAPOwnerPackData)
    : featureIAPOwnerPackData(std::move(featureIAPOwnerPackData)) {}

void FeatureIAPOwnerPackControllerData::AddPack(const std::string& packId) {
    // The list would accept duplicates, so this check is what leaves it unchanged when an owned id
    // is added again.
    if (!IsOwnerPack(packId)) featureIAPOwnerPackData->OwnedPacks.push_back(packId);
}

bool FeatureIAPOwnerPackControllerData::IsOwnerPack(const std::string& packId) const {
    const auto& packs = featureIAPOwnerPackData->OwnedPacks;
    return std::find(packs.begin(), packs.end(), packId) != packs.end();
}

} // namespace features
