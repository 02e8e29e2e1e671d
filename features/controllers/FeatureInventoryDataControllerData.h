// The only holder of FeatureInventoryData: soft-currency balances capped by the currency table,
// item states kept in step with the item and shop tables, and the chosen item of each category.
// Every change of a balance raises FeatureOnUpdateCurrencySignal, every refused spending
// FeatureOnNotEnoughCurrencySignal; both must be declared on the bus. A currency's TotalEarned
// grows by every increase of its balance, so earned minus balance (what was spent) never goes
// below 0. Nothing here saves.
//
// An id that an operation has to look up in a table and that the table lacks fails with the
// table's error ("Blueprint ... doesn't contain Id ..."); AddCurrency reports it through its task.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/blueprints/FeatureCurrencyBlueprint.h"
#include "features/blueprints/FeatureItemBlueprint.h"
#include "features/blueprints/FeatureItemData.h"
#include "features/blueprints/FeatureShopBlueprint.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/reward/RewardRecord.h"
#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "foundation/audio/IAudioService.h"
#include "platform/async/Task.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "platform/ui/RectTransform.h"
#include "ui/screenflow/IScreenManager.h"

namespace features {

class FeatureInventoryDataControllerData : public IFeatureControllerData, public platform::di::IInitializable {
public:
    using Status = FeatureItemData::Status;
    using ItemPtr = std::shared_ptr<FeatureItemData>;
    // An ordering of items: below 0 when the first comes before the second.
    using ItemOrdering = std::function<int(const ItemPtr&, const ItemPtr&)>;

    static inline const std::string DefaultSoftCurrencyID = "Coin";

    using Inject = platform::di::Deps<FeatureInventoryData, platform::di::ByRef<FeatureFlyingAnimationController>,
                                      platform::di::ByRef<FeatureCurrencyBlueprint>,
                                      platform::di::ByRef<FeatureShopBlueprint>, platform::di::ByRef<FeatureItemBlueprint>,
                                      platform::di::ByRef<platform::di::SignalBus>, platform::di::ByRef<ui::IScreenManager>,
                                      platform::di::ByRef<foundation::IAudioService>>;
    FeatureInventoryDataControllerData(std::shared_ptr<FeatureInventoryData> featureInventoryData,
                                       FeatureFlyingAnimationController& featureFlyingAnimationController,
                                       FeatureCurrencyBlueprint& featureCurrencyBlueprint,
                                       FeatureShopBlueprint& featureShopBlueprint,
                                       FeatureItemBlueprint& featureItemBlueprint, platform::di::SignalBus& signalBus,
                                       ui::IScreenManager& screenManager, foundation::IAudioService& audioService);

    // ---- currencies (an entry is made on first use: balance 0, the cap of the table's row) ----
    int32_t GetCurrencyValue(const std::string& id);
    std::shared_ptr<FeatureCurrencyData> GetCurrencyData(const std::string& id);
    // The balance has reached the cap of the table's row (read each time).
    bool IsCurrencyFull(const std::string& id);
    bool IsAffordCurrency(const std::string& currencyName, int32_t amount);
    // Every currency of the map can pay `time` times its amount; true for an empty map.
    bool IsAffordCurrency(const std::map<std::string, int32_t>& currency, int32_t time);
    // Adds (or, negative, spends) within the cap. Spending below 0 is refused: the balance stays,
    // the not-enough signal is raised and the task yields false. Completes at once.
    platform::Task<bool> AddCurrency(int32_t addingValue, std::string id);
    // Charges each currency on its own: one that cannot pay is refused and the others are charged.
    void PayCurrency(const std::map<std::string, int32_t>& currency, int32_t time);
    // Sets the balance (capped; values below 0 are not refused here) and raises the update signal.
    void UpdateCurrency(int32_t finalValue, const std::string& id);
    static std::string GetTempCurrencyKey(const std::string& currency);
    // Flies minAnimAmount..maxAnimAmount (exclusive) items of the currency's flying object from
    // `startAnimationRect` to the icon of the first active counter of that currency under the UI
    // root, after playing `claimSoundKey` once when it is given. Returns at once; nothing flies
    // without a start rectangle or a counter. A currency without a table row ends the flight
    // with the table's error, reported as an unhandled task error.
    void AnimationFlyCurrency(const std::string& currencyId, platform::Ref<platform::ui::RectTransform> startAnimationRect,
                              const std::string& claimSoundKey, int32_t minAnimAmount, int32_t maxAnimAmount,
                              float timeAnimAnim, float flyPunchPositionAnimFactor);
    // The currency takes the balance of its temporary currency.
    void ApplyTempCurrency(const std::string& currency);
    // The temporary currency takes the balance of the currency.
    void ResetTempCurrency(const std::string& currency);

    // ---- items ----
    bool HasItem(const std::string& id) const;
    bool TryGetItemData(const std::string& id, ItemPtr& itemData) const;
    // The entry (made with the given status when missing), with its item-table row set.
    ItemPtr GetItemData(const std::string& id, Status defaultStatusWhenCreateNew);
    // The entry with the status set; making a missing one needs the item's shop and item rows.
    ItemPtr UpdateStatusItemData(const std::string& id, Status status);
    // Puts the object under its id, in place of another object there.
    void AddItemData(const ItemPtr& itemData);
    // Owned, stored, and (when selected) the chosen item of its category.
    void SetOwnedItemData(const ItemPtr& itemData, bool isSelected);
    // The reward's item (made Locked with its row when missing) gets the status.
    platform::Task<> AddItem(const IRewardRecord& rewardRecord, Status status);
    platform::Task<> AddItems(std::vector<std::shared_ptr<IRewardRecord>> rewards);
    // Some id of the map is an item of the item table that is owned. An item of the table without
    // an inventory entry fails (std::out_of_range); ids that are not items are skipped.
    bool IsAlreadyContainedItem(const std::map<std::string, int32_t>& reward) const;
    // The unlocked items (not owned, in progress or locked).
    std::map<std::string, ItemPtr> GetAllItemAvailable() const;
    // Entries in map order, of the category when given, of one of the statuses when any is
    // given, sorted (stably) by `orderBy` when given.
    std::vector<ItemPtr> GetAllItems(const std::optional<std::string>& category = std::nullopt,
                                     const ItemOrdering& orderBy = nullptr,
                                     const std::vector<Status>& statuses = {}) const;
    ItemPtr GetFirstItem(const std::optional<std::string>& category = std::nullopt, const ItemOrdering& orderBy = nullptr,
                         const std::vector<Status>& statuses = {}) const;
    // Sorted by `comparer`, by the default item ordering when none is given.
    std::vector<ItemPtr> GetAllItemWithOrder(const std::optional<std::string>& category,
                                             const ItemOrdering& comparer = nullptr) const;
    std::vector<ItemPtr> GetDefaultItemByCategory(const std::string& category) const;
    // Every category among the entries, with its default items (possibly none).
    std::map<std::string, std::vector<ItemPtr>> GetDefaultItemWithCategory() const;
    std::optional<std::string> GetCurrentItemSelected(const std::string& category) const;
    void UpdateCurrentSelectedItem(const std::string& category, const std::string& id);

    // Keeps the items in step with the tables each time they are loaded; both signals must be
    // declared on the bus.
    void Initialize() override;

private:
    // AddCurrency over the 64-bit range of a price times a multiplier.
    platform::Task<bool> AddCurrencyValue(int64_t addingValue, std::string id);
    int32_t SetCurrencyWithCap(const std::string& id, int32_t value);
    // The table reconciliation.
    void OnLoadBlueprintSuccess();
    static std::optional<std::string> CategoryOf(const FeatureItemData& item);
    platform::Task<> FlyCurrency(std::string currencyId, platform::Ref<platform::ui::RectTransform> startAnimationRect,
                                 std::string claimSoundKey, int32_t minAnimAmount, int32_t maxAnimAmount,
                                 float timeAnimAnim, float flyPunchPositionAnimFactor);

    std::shared_ptr<FeatureInventoryData> featureInventoryData;
    FeatureFlyingAnimationController& featureFlyingAnimationController;
    FeatureCurrencyBlueprint& featureCurrencyBlueprint;
    FeatureShopBlueprint& featureShopBlueprint;
    FeatureItemBlueprint& featureItemBlueprint;
    platform::di::SignalBus& signalBus;
    ui::IScreenManager& screenManager;
    foundation::IAudioService& audioService;
    // The tables have been reported loaded at least once this run.
    bool blueprintsLoaded_ = false;
    platform::Subscription blueprintLoaded_;
    platform::Subscription userDataLoaded_;

    BOOST_DESCRIBE_CLASS(FeatureInventoryDataControllerData, (IFeatureControllerData, platform::di::IInitializable), (),
                         (), (featureInventoryData))
};

} // namespace features
