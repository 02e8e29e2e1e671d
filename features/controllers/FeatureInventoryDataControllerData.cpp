/*
 * Applies the rules for changing the player's balances and items, all on one shared data object. A
 * balance change first reads the balance, which creates a missing entry, then goes through
 * SetCurrencyWithCap for the cap and the earnings count, and is announced on the signal bus. Item
 * entries pair a status with a row of the item table; OnLoadBlueprintSuccess renews that pairing
 * when the tables load and again when user data arrives after them. Initialize has to run before
 * those load signals are fired, or the reconciliation misses them. The list queries over items
 * skip null entries.
 */
#include "features/controllers/FeatureInventoryDataControllerData.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "blueprint/flow/BlueprintSignals.h"
#include "features/flying/FeatureFlyingAnimationView.h"
#include "features/signals/FeatureSignals.h"
#include "foundation/userdata/UserDataLoadedSignal.h"

namespace features {

const platform::TypeInfo* FeatureInventoryData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureInventoryDataControllerData>();
}

FeatureInventoryDataControllerData::FeatureInventoryDataControllerData(
    std::shared_ptr<FeatureInventoryData> featureInventoryData,
    FeatureFlyingAnimationController& featureFlyingAnimationController, FeatureCurrencyBlueprint& featureCurrencyBlueprint,
    FeatureShopBlueprint& featureShopBlueprint, FeatureItemBlueprint& featureItemBlueprint,
    platform::di::SignalBus& signalBus, ui::IScreenManager& screenManager, foundation::IAudioService& audioService)
    : featureInventoryData(std::move(featureInventoryData)),
      featureFlyingAnimationController(featureFlyingAnimationController),
      featureCurrencyBlueprint(featureCurrencyBlueprint),
      featureShopBlueprint(featureShopBlueprint),
      featureItemBlueprint(featureItemBlueprint),
      signalBus(signalBus),
      screenManager(screenManager),
      audioService(audioService) {}

// ---- currencies ----

int32_t FeatureInventoryDataControllerData::GetCurrencyValue(const std::string& id) { return GetCurrencyData(id)->Value; }

// Reading can write: a missing or null entry is created and stored, which is why the currency
// getters are not const. The cap is copied from the table into the new entry, and
// SetCurrencyWithCap works from that copy.
std::shared_ptr<FeatureCurrencyData> FeatureInventoryDataControllerData::GetCurrencyData(const std::string& id) {
    auto& currencies = featureInventoryData->IDToCurrencyData;
    auto it = currencies.find(id);
    if (it != currencies.end() && it->second) return it->second;
    // The row is read before the map is touched, so an id the table lacks fails without leaving an
    // entry behind.
    const int32_t max = featureCurrencyBlueprint.GetDataById(id).Max;
    auto entry = std::make_shared<FeatureCurrencyData>(id, 0, max, 0);
    currencies[id] = entry;
    return entry;
}

bool FeatureInventoryDataControllerData::IsCurrencyFull(const std::string& id) {
    const int32_t max = featureCurrencyBlueprint.GetDataById(id).Max;
    return GetCurrencyValue(id) >= max;
}

bool FeatureInventoryDataControllerData::IsAffordCurrency(const std::string& currencyName, int32_t amount) {
    return GetCurrencyValue(currencyName) >= amount;
}

bool FeatureInventoryDataControllerData::IsAffordCurrency(const std::map<std::string, int32_t>& currency, int32_t time) {
    // The product is taken in 64 bits: an amount of 1,000,000,000 with a time of 3 gives
    // 3,000,000,000, above the 32-bit limit of 2,147,483,647, and would otherwise overflow.
    for (const auto& [id, amount] : currency)
        if (GetCurrencyValue(id) < static_cast<int64_t>(time) * amount) return false;
    return true;
}

platform::Task<bool> FeatureInventoryDataControllerData::AddCurrency(int32_t addingValue, std::string id) {
    return AddCurrencyValue(addingValue, std::move(id));
}

// The update signal carries the change that took effect, not the one asked for. With a balance of
// 30 and a cap of 100, adding 90 gives a total of 120, a final balance of 100 and a signalled
// amount of 70. Adding -50 to the same 30 gives -20, so it is refused and nothing is stored.
platform::Task<bool> FeatureInventoryDataControllerData::AddCurrencyValue(int64_t addingValue, std::string id) {
    // This read also creates a missing entry, which SetCurrencyWithCap relies on.
    const int32_t current = GetCurrencyValue(id);
    const int64_t total = static_cast<int64_t>(current) + addingValue;
    if (total < 0) {
        signalBus.Fire(FeatureOnNotEnoughCurrencySignal(id));
        co_return false;
    }
    constexpr int64_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    // The total is at least 0 here, so limiting it at the top is enough for the cast to 32 bits.
    const int32_t final = SetCurrencyWithCap(id, static_cast<int32_t>(std::min(total, top)));
    // A balance set below 0 and then credited up to the cap may move by more than 32 bits hold.
    const auto amount = static_cast<int32_t>(std::clamp(static_cast<int64_t>(final) - current, bottom, top));
    signalBus.Fire(FeatureOnUpdateCurrencySignal(id, amount, final));
    co_return true;
}

// The result of each charge is dropped, so a refusal shows only through the not-enough signal. A
// caller that wants all or nothing has to ask IsAffordCurrency with the same map and time first. A
// price of 50 with a time of 2 is charged as an addition of -100.
void FeatureInventoryDataControllerData::PayCurrency(const std::map<std::string, int32_t>& currency, int32_t time) {
    // The charge in 64 bits, as IsAffordCurrency weighs it: a price times a multiplier may pass the 32-bit range.
    for (const auto& [id, amount] : currency) AddCurrencyValue(-(static_cast<int64_t>(time) * amount), id).Forget();
}

// The signal is raised even when the balance ends up where it was, with an amount of 0.
void FeatureInventoryDataControllerData::UpdateCurrency(int32_t finalValue, const std::string& id) {
    const int32_t current = GetCurrencyValue(id);
    const int32_t final = SetCurrencyWithCap(id, finalValue);
    signalBus.Fire(FeatureOnUpdateCurrencySignal(id, final - current, final));
}

// A temporary balance is an ordinary currency under its own id, for example "Temp_Coin" for
// "Coin". Its entry is therefore created from a currency-table row of that id, and it has its own
// cap.
std::string FeatureInventoryDataControllerData::GetTempCurrencyKey(const std::string& currency) {
    std::string key = "Temp_";
    key += currency;
    return key;
}

// The copy is limited by the cap of the real currency, and the temporary balance is left as it
// was. Listeners get the update under the real currency's id.
void FeatureInventoryDataControllerData::ApplyTempCurrency(const std::string& currency) {
    UpdateCurrency(GetCurrencyValue(GetTempCurrencyKey(currency)), currency);
}

// Here the cap of the temporary currency applies, and the update signal carries the temporary id.
void FeatureInventoryDataControllerData::ResetTempCurrency(const std::string& currency) {
    UpdateCurrency(GetCurrencyValue(currency), GetTempCurrencyKey(currency));
}

void FeatureInventoryDataControllerData::AnimationFlyCurrency(const std::string& currencyId,
                                                              platform::Ref<platform::ui::RectTransform> startAnimationRect,
                                                              const std::string& claimSoundKey, int32_t minAnimAmount,
                                                              int32_t maxAnimAmount, float timeAnimAnim,
                                                              float flyPunchPositionAnimFactor) {
    FlyCurrency(currencyId, std::move(startAnimationRect), claimSoundKey, minAnimAmount, maxAnimAmount, timeAnimAnim,
                flyPunchPositionAnimFactor)
        .Forget();
}

// The strings are taken by value because the coroutine can still be waiting on the animation after
// AnimationFlyCurrency has returned, when references to the caller's strings might no longer be
// valid.
platform::Task<> FeatureInventoryDataControllerData::FlyCurrency(std::string currencyId,
                                                                 platform::Ref<platform::ui::RectTransform> startAnimationRect,
                                                                 std::string claimSoundKey, int32_t minAnimAmount,
                                                                 int32_t maxAnimAmount, float timeAnimAnim,
                                                                 float flyPunchPositionAnimFactor) {
    // Checked before the table lookup, so a call without a start rectangle ends quietly even for
    // an unknown currency.
    if (!startAnimationRect) co_return;
    const std::string flyingObject = featureCurrencyBlueprint.GetDataById(currencyId).FlyingObject;
    auto root = screenManager.GetRootUICanvas();
    if (!root) co_return;
    // The first active counter of this currency under the UI root.
    platform::Ref<FeatureFlyingAnimationView> view;
    for (const auto& candidate : root->gameObject().GetComponentsInChildren<FeatureFlyingAnimationView>(false)) {
        if (candidate->FlyingCurrencyKey() == currencyId) {
            view = candidate;
            break;
        }
    }
    if (!view) co_return;
    // Played only once a counter has been found, so there is no claim sound when nothing is going
    // to fly.
    if (!claimSoundKey.empty()) audioService.PlaySound(claimSoundKey, false, 1.0f, 1.0f);
    platform::Ref<platform::ui::RectTransform> target;
    // A counter without an icon leaves the target empty, and the animation is still requested with
    // it.
    if (auto icon = view->FlyingCurrencyIcon()) target = icon->GetComponent<platform::ui::RectTransform>();
    co_await featureFlyingAnimationController.PlayAnimation<FeatureFlyingAnimationView>(
        std::move(startAnimationRect), minAnimAmount, maxAnimAmount, timeAnimAnim, std::move(target), flyingObject,
        flyPunchPositionAnimFactor);
}

// The entry must already exist, since at() throws for a missing id; callers read the balance
// first. There is no lower limit here, so refusing negative totals is up to the caller. With a cap
// of 100, a balance of 60 and 200 earned, a value of 130 stores 100 and raises the earnings by 40
// to 240. Setting 70 afterwards leaves the earnings at 240, so 170 counts as spent.
int32_t FeatureInventoryDataControllerData::SetCurrencyWithCap(const std::string& id, int32_t value) {
    auto& entry = *featureInventoryData->IDToCurrencyData.at(id);
    const int32_t final = std::min(entry.MaxValue, value);
    // Only increases count as earned, so earned minus balance is what was spent. A lifetime of
    // earnings may pass the 32-bit range: it stays at the top of it.
    if (final > entry.Value)
        entry.TotalEarned = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(entry.TotalEarned) + final - entry.Value,
                                                                   std::numeric_limits<int32_t>::max()));
    // Stored only after the earnings are updated, because that step needs the old balance to work
    // out the increase.
    entry.Value = final;
    return final;
}

// ---- items ----

bool FeatureInventoryDataControllerData::HasItem(const std::string& id) const {
    return featureInventoryData->IDToItemData.count(id) > 0;
}

// On a miss the caller's itemData is left untouched.
bool FeatureInventoryDataControllerData::TryGetItemData(const std::string& id, ItemPtr& itemData) const {
    const auto& items = featureInventoryData->IDToItemData;
    auto it = items.find(id);
    if (it == items.end()) return false;
    itemData = it->second;
    return true;
}

// The given status matters only for a new entry; an existing one keeps its own and just has its
// row refreshed.
FeatureInventoryDataControllerData::ItemPtr FeatureInventoryDataControllerData::GetItemData(
    const std::string& id, Status defaultStatusWhenCreateNew) {
    // Looked up before the map is indexed, because indexing would leave a null entry behind if the
    // table then failed on the id.
    const FeatureItemRecord& row = featureItemBlueprint.GetDataById(id);
    auto& entry = featureInventoryData->IDToItemData[id];
    if (!entry) entry = std::make_shared<FeatureItemData>(id, row, defaultStatusWhenCreateNew);
    else entry->SetItemBlueprintRecord(row);
    return entry;
}

FeatureInventoryDataControllerData::ItemPtr FeatureInventoryDataControllerData::UpdateStatusItemData(const std::string& id,
                                                                                                    Status status) {
    auto& items = featureInventoryData->IDToItemData;
    auto it = items.find(id);
    if (it == items.end() || !it->second) {
        // The row itself is not used; the call is made for the table's error, so that an item
        // without a shop row is not created here.
        featureShopBlueprint.GetDataById(id);
        const FeatureItemRecord& row = featureItemBlueprint.GetDataById(id);
        // The id may already be present with a null pointer. A plain insert would keep that null,
        // while insert_or_assign replaces it.
        it = items.insert_or_assign(id, std::make_shared<FeatureItemData>(id, row, status)).first;
    }
    it->second->CurrentStatus = status;
    return it->second;
}

// The map shares the caller's object, so later changes made through the caller's pointer show in
// the inventory too.
void FeatureInventoryDataControllerData::AddItemData(const ItemPtr& itemData) {
    if (!itemData) throw std::invalid_argument("AddItemData needs an item");
    featureInventoryData->IDToItemData[itemData->Id] = itemData;
}

void FeatureInventoryDataControllerData::SetOwnedItemData(const ItemPtr& itemData, bool isSelected) {
    if (!itemData) throw std::invalid_argument("SetOwnedItemData needs an item");
    itemData->CurrentStatus = Status::Owned;
    AddItemData(itemData);
    if (!isSelected) return;
    // An item that carries no row gets its category from the table instead. The item is already
    // stored as owned by then, so a table error here affects only the selection.
    std::optional<std::string> category = CategoryOf(*itemData);
    if (!category) category = featureItemBlueprint.GetDataById(itemData->Id).Category;
    UpdateCurrentSelectedItem(*category, itemData->Id);
}

platform::Task<> FeatureInventoryDataControllerData::AddItem(const IRewardRecord& rewardRecord, Status status) {
    // Locked is only the status for creating the entry; the next step sets the requested one on
    // new and existing entries alike.
    auto entry = GetItemData(rewardRecord.GetRewardId(), Status::Locked);
    entry->CurrentStatus = status;
    co_return;
}

// The vector is held by value so that the records outlive each awaited AddItem, which takes its
// record by reference. Null rewards are skipped.
platform::Task<> FeatureInventoryDataControllerData::AddItems(std::vector<std::shared_ptr<IRewardRecord>> rewards) {
    for (const auto& reward : rewards)
        if (reward) co_await AddItem(*reward, Status::Locked);
}

// The amounts play no part. The search stops at the first owned item, so an id later in the map
// that has no inventory entry does not raise the error in that case.
bool FeatureInventoryDataControllerData::IsAlreadyContainedItem(const std::map<std::string, int32_t>& reward) const {
    const auto& items = featureInventoryData->IDToItemData;
    for (const auto& [id, amount] : reward) {
        if (!featureItemBlueprint.contains(id)) continue;
        auto it = items.find(id);
        if (it == items.end() || !it->second)
            throw std::out_of_range("The given key '" + id + "' was not present in the dictionary.");
        if (it->second->CurrentStatus == Status::Owned) return true;
    }
    return false;
}

std::map<std::string, FeatureInventoryDataControllerData::ItemPtr> FeatureInventoryDataControllerData::GetAllItemAvailable()
    const {
    std::map<std::string, ItemPtr> available;
    for (const auto& [id, item] : featureInventoryData->IDToItemData)
        if (item && item->CurrentStatus == Status::Unlocked) available.emplace(id, item);
    return available;
}

std::optional<std::string> FeatureInventoryDataControllerData::CategoryOf(const FeatureItemData& item) {
    if (!item.ItemBlueprintRecord()) return std::nullopt;
    return item.ItemBlueprintRecord()->Category;
}

std::vector<FeatureInventoryDataControllerData::ItemPtr> FeatureInventoryDataControllerData::GetAllItems(
    const std::optional<std::string>& category, const ItemOrdering& orderBy, const std::vector<Status>& statuses) const {
    std::vector<ItemPtr> items;
    for (const auto& [id, item] : featureInventoryData->IDToItemData) {
        if (!item) continue;
        // An item without a row has no category, so it never matches a requested one but is still
        // listed when no category is asked for.
        if (category && CategoryOf(*item) != category) continue;
        if (!statuses.empty() && std::find(statuses.begin(), statuses.end(), item->CurrentStatus) == statuses.end()) continue;
        items.push_back(item);
    }
    // The ordering gives a signed number while the sort needs a yes or no, so "below 0" becomes
    // "comes before". Ties keep map order.
    if (orderBy)
        std::stable_sort(items.begin(), items.end(), [&](const ItemPtr& a, const ItemPtr& b) { return orderBy(a, b) < 0; });
    return items;
}

// Returns null when no item passes the filters.
FeatureInventoryDataControllerData::ItemPtr FeatureInventoryDataControllerData::GetFirstItem(
    const std::optional<std::string>& category, const ItemOrdering& orderBy, const std::vector<Status>& statuses) const {
    auto items = GetAllItems(category, orderBy, statuses);
    return items.empty() ? nullptr : items.front();
}

std::vector<FeatureInventoryDataControllerData::ItemPtr> FeatureInventoryDataControllerData::GetAllItemWithOrder(
    const std::optional<std::string>& category, const ItemOrdering& comparer) const {
    // Fetched without an ordering, as the sort below is done once with either the given comparer
    // or the default one.
    auto items = GetAllItems(category);
    ItemOrdering order = comparer;
    if (!order)
        order = [](const ItemPtr& a, const ItemPtr& b) { return FeatureItemData::DefaultComparerInstance.Compare(a, b); };
    std::stable_sort(items.begin(), items.end(), [&](const ItemPtr& a, const ItemPtr& b) { return order(a, b) < 0; });
    return items;
}

std::vector<FeatureInventoryDataControllerData::ItemPtr> FeatureInventoryDataControllerData::GetDefaultItemByCategory(
    const std::string& category) const {
    std::vector<ItemPtr> defaults;
    for (const auto& [id, item] : featureInventoryData->IDToItemData) {
        // Whether an item is a default one is known only from its row, so entries without a row
        // are left out.
        if (!item || !item->ItemBlueprintRecord()) continue;
        const auto& row = *item->ItemBlueprintRecord();
        if (row.Category == category && row.IsDefaultItem) defaults.push_back(item);
    }
    return defaults;
}

std::map<std::string, std::vector<FeatureInventoryDataControllerData::ItemPtr>>
FeatureInventoryDataControllerData::GetDefaultItemWithCategory() const {
    std::map<std::string, std::vector<ItemPtr>> byCategory;
    for (const auto& [id, item] : featureInventoryData->IDToItemData) {
        if (!item || !item->ItemBlueprintRecord()) continue;
        const auto& row = *item->ItemBlueprintRecord();
        // Indexing before the default check is what makes a category without default items appear
        // with an empty list; OnLoadBlueprintSuccess has to allow for that.
        auto& defaults = byCategory[row.Category];
        if (row.IsDefaultItem) defaults.push_back(item);
    }
    return byCategory;
}

std::optional<std::string> FeatureInventoryDataControllerData::GetCurrentItemSelected(const std::string& category) const {
    const auto& chosen = featureInventoryData->CategoryToChosenItem;
    auto it = chosen.find(category);
    if (it == chosen.end()) return std::nullopt;
    return it->second;
}

// Neither the category nor the id is checked here. If the id is later gone from the item table,
// OnLoadBlueprintSuccess replaces it with the category's first default item, when there is one.
void FeatureInventoryDataControllerData::UpdateCurrentSelectedItem(const std::string& category, const std::string& id) {
    featureInventoryData->CategoryToChosenItem[category] = id;
}

// ---- lifecycle ----

void FeatureInventoryDataControllerData::Initialize() {
    // Both handlers capture this object, so their subscriptions are held as members next to the
    // state they use.
    blueprintLoaded_ = signalBus.Subscribe<blueprint::LoadBlueprintDataSucceedSignal>([this] {
        blueprintsLoaded_ = true;
        OnLoadBlueprintSuccess();
    });
    // The tables and the player's data load side by side; loading the data replaces the item map,
    // so when the tables came first the reconciliation runs again on the loaded inventory.
    userDataLoaded_ = signalBus.Subscribe<foundation::UserDataLoadedSignal>([this] {
        // When the player's data comes first nothing is done yet, because the tables' own signal
        // will run the reconciliation on that data.
        if (blueprintsLoaded_) OnLoadBlueprintSuccess();
    });
}

// The order matters: stale items go first, then every table row gets an entry with its row set,
// and only then are the chosen items filled in, since GetDefaultItemWithCategory ignores entries
// without a row. Running it again is harmless to progress, as existing entries keep their status.
void FeatureInventoryDataControllerData::OnLoadBlueprintSuccess() {
    auto& items = featureInventoryData->IDToItemData;
    std::erase_if(items, [&](const auto& entry) { return !featureItemBlueprint.contains(entry.first); });
    for (const auto& [id, row] : featureItemBlueprint) {
        auto& entry = items[id];
        if (entry) {
            entry->SetItemBlueprintRecord(row);
            continue;
        }
        // Being a default item wins over being in the shop table: a default item that is also sold
        // starts Owned, one that is only sold starts Unlocked, and one that is neither starts
        // Locked.
        Status status = row.IsDefaultItem ? Status::Owned
                        : featureShopBlueprint.contains(id) ? Status::Unlocked
                                                            : Status::Locked;
        entry = std::make_shared<FeatureItemData>(id, row, status);
    }
    auto& chosen = featureInventoryData->CategoryToChosenItem;
    for (const auto& [category, defaults] : GetDefaultItemWithCategory()) {
        auto it = chosen.find(category);
        // A choice is kept as long as its id is still in the item table; otherwise the first
        // default item in map order takes its place.
        if (it != chosen.end() && featureItemBlueprint.contains(it->second)) continue;
        if (!defaults.empty()) chosen[category] = defaults.front()->Id;
    }
}

} // namespace features
