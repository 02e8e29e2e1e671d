/*
 * Picks the shop packs offered on Android out of the whole table.
 */
#include "features/blueprints/FeatureShopPackBlueprint.h"

#include <algorithm>

namespace features {

// Returns copies, so changing a result leaves the table untouched; no match gives an empty vector.
std::vector<FeatureShopPackRecord> FeatureShopPackBlueprint::GetPack() const {
    std::vector<FeatureShopPackRecord> packs;
    for (const auto& [id, pack] : *this)
        if (std::find(pack.Platforms.begin(), pack.Platforms.end(), "Android") != pack.Platforms.end())
            packs.push_back(pack);
    return packs;
}

} // namespace features
