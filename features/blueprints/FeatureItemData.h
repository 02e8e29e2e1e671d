// The stored state of one item: its status, the ad progress towards it and, not stored, its row
// of the item table. Held by the inventory record under the item's id.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "features/blueprints/FeatureItemBlueprint.h"

namespace features {

class FeatureItemData {
public:
    enum class Status : int32_t { Owned = 0, Unlocked = 1, InProgress = 2, Locked = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(Status, Owned, Unlocked, InProgress, Locked)

    // Bit flags; the value 1 has no name.
    enum class UnlockType : int32_t {
        None = 0,
        IAP = 2,
        SoftCurrency = 4,
        Ads = 8,
        Progression = 16,
        Gift = 32,
        DailyReward = 64,
        LuckySpin = 128,
        StartedPack = 256,
        Shard = 512,
        All = -1,
        // IAP, SoftCurrency, Ads, Progression, Gift and StartedPack.
        Default = 318,
    };
    BOOST_DESCRIBE_NESTED_ENUM(UnlockType, None, IAP, SoftCurrency, Ads, Progression, Gift, DailyReward, LuckySpin,
                               StartedPack, Shard, All, Default)

    // Orders items: owned, unlocked, in progress, locked; then by ad progress; then by id (ordinal).
    class DefaultComparer {
    public:
        // 0 for the same object; a missing item comes first.
        int Compare(const FeatureItemData* x, const FeatureItemData* y) const;
        int Compare(const std::shared_ptr<FeatureItemData>& x, const std::shared_ptr<FeatureItemData>& y) const {
            return Compare(x.get(), y.get());
        }
        bool operator()(const std::shared_ptr<FeatureItemData>& x, const std::shared_ptr<FeatureItemData>& y) const {
            return Compare(x, y) < 0;
        }
    };
    static const DefaultComparer DefaultComparerInstance;

    FeatureItemData() = default;
    FeatureItemData(std::string id, std::optional<FeatureItemRecord> itemBlueprintRecord, Status currentStatus);

    std::string Id;
    Status CurrentStatus = Status::Owned;
    // Nothing in the feature template changes it.
    int32_t RemainingAdsProgress = 0;

    // The item's table row, set by the inventory controller; never stored.
    const std::optional<FeatureItemRecord>& ItemBlueprintRecord() const { return itemBlueprintRecord_; }
    void SetItemBlueprintRecord(std::optional<FeatureItemRecord> record) { itemBlueprintRecord_ = std::move(record); }

private:
    std::optional<FeatureItemRecord> itemBlueprintRecord_;

    BOOST_DESCRIBE_CLASS(FeatureItemData, (), (Id, CurrentStatus, RemainingAdsProgress), (), ())
};

constexpr FeatureItemData::UnlockType operator|(FeatureItemData::UnlockType a, FeatureItemData::UnlockType b) {
    return static_cast<FeatureItemData::UnlockType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr FeatureItemData::UnlockType operator&(FeatureItemData::UnlockType a, FeatureItemData::UnlockType b) {
    return static_cast<FeatureItemData::UnlockType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr FeatureItemData::UnlockType operator~(FeatureItemData::UnlockType a) {
    return static_cast<FeatureItemData::UnlockType>(~static_cast<int32_t>(a));
}

} // namespace features
