/*
 * Builds item states and gives them one fixed order, comparing status first, then ad progress,
 * then id.
 */
#include "features/blueprints/FeatureItemData.h"

namespace features {

const FeatureItemData::DefaultComparer FeatureItemData::DefaultComparerInstance{};

FeatureItemData::FeatureItemData(std::string id, std::optional<FeatureItemRecord> itemBlueprintRecord,
                                 Status currentStatus)
    : Id(std::move(id)), CurrentStatus(currentStatus), itemBlueprintRecord_(std::move(itemBlueprintRecord)) {}

// Status follows the enum's numbers, so an Owned item (0) precedes a Locked one (3) whatever their
// progress. Distinct objects equal in all three fields also give 0.
int FeatureItemData::DefaultComparer::Compare(const FeatureItemData* x, const FeatureItemData* y) const {
    if (x == y) return 0;
    if (!y) return 1;
    if (!x) return -1;
    if (x->CurrentStatus != y->CurrentStatus) return x->CurrentStatus < y->CurrentStatus ? -1 : 1;
    if (x->RemainingAdsProgress != y->RemainingAdsProgress) return x->RemainingAdsProgress < y->RemainingAdsProgress ? -1 : 1;
    int byId = x->Id.compare(y->Id);
    return byId < 0 ? -1 : (byId > 0 ? 1 : 0);
}

} // namespace features
