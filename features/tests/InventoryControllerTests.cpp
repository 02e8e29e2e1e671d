/*
 * Runs the inventory controller against small currency, item and shop tables and checks balances,
 * the signals they raise, item statuses and chosen items. The fixture writes the tables before the
 * project starts, then takes the controller from the container and records two currency signals.
 * Currency tests set a balance, make one call and compare the new balance with what was signalled.
 * Item tests need the tables reported as loaded when they expect an entry for each table row;
 * without that report the inventory holds just what the calls themselves add.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blueprint/converters/ConversionErrors.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/tests/FeatureProjectFixture.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using namespace features;
using Status = FeatureItemData::Status;
using featuretest::SignalLog;

class InventoryTest : public featuretest::FeatureProjectTest {
protected:
    // The tables are set in the constructor because SetUp starts the project, which needs them by
    // then.
    InventoryTest() {
        // Bank is capped at the highest 32-bit value, so its cap does not get in the way of the
        // range tests. Temp_Coin has a row of its own because the temporary balance is handled as
        // an ordinary currency.
        currencyCsv =
            "Id,Name,IconAddressable,Max,FlyingObject\n"
            "Coin,Coins,Icons/coin,100,FlyingItems/coin\n"
            "Temp_Coin,Coins,Icons/coin,100,FlyingItems/coin\n"
            "Gem,Gems,Icons/gem,50,FlyingItems/gem\n"
            "Bank,Bank,Icons/bank,2147483647,FlyingItems/bank\n";
        itemCsv =
            "Id,Name,Description,ImageAddress,Category,IsDefaultItem\n"
            "speaker-1,Garage,,Speakers/1,Speaker,true\n"
            "speaker-2,Lab,,Speakers/2,Speaker,false\n"
            "speaker-3,Stadium,,Speakers/3,Speaker,false\n"
            "stage-garage,Garage,,Stages/garage,Stage,true\n"
            "stage-rooftop,Rooftop,,Stages/rooftop,Stage,false\n";
        // speaker-3 has no row here although it is in the item table; the tests use it for the
        // item that stays locked and for the missing shop row.
        shopCsv =
            "Id,UnlockType,CurrencyID,Price\n"
            "speaker-2,SoftCurrency,Coin,500\n"
            "stage-rooftop,Ads,Coin,0\n";
    }
    // The logs listen to the container that exists at this point. A test that starts the project
    // again has to fetch the controller anew.
    void SetUp() override {
        FeatureProjectTest::SetUp();
        Start();
        inventory = Get<FeatureInventoryDataControllerData>();
        updates = std::make_unique<SignalLog<FeatureOnUpdateCurrencySignal>>(container->Signals());
        refusals = std::make_unique<SignalLog<FeatureOnNotEnoughCurrencySignal>>(container->Signals());
    }
    // Sets a balance outright and drops the signal this raises, so that a test counts only the
    // signals of the call it examines. Recorded refusals stay and are cleared by the tests that
    // need it.
    void Balance(const std::string& id, int value) {
        inventory->UpdateCurrency(value, id);
        updates->raised.clear();
    }
    // Keeps the order of the items, so that listings can be compared by content and order at once.
    std::vector<std::string> Ids(const std::vector<std::shared_ptr<FeatureItemData>>& items) {
        std::vector<std::string> ids;
        for (const auto& item : items) ids.push_back(item->Id);
        return ids;
    }

    std::shared_ptr<FeatureInventoryDataControllerData> inventory;
    std::unique_ptr<SignalLog<FeatureOnUpdateCurrencySignal>> updates;
    std::unique_ptr<SignalLog<FeatureOnNotEnoughCurrencySignal>> refusals;
};

TEST_F(InventoryTest, AddingStaysWithinTheCapAndSpendingBelowZeroIsRefused) {
    // amount is the change the signal must report, which can differ from the amount asked for.
    struct Case {
        const char* name;
        int start, adding;
        bool paid;
        int final, amount;
    };
    // 95 + 10 is cut to the cap of 100, so the signal reports 5. Adding to a full balance still
    // succeeds and still raises a signal, with a change of 0. 15 - 20 would be -5, so the whole
    // spending is refused and nothing is taken.
    const std::vector<Case> cases = {
        {"add up to the cap", 95, 10, true, 100, 5},
        {"add to a full balance", 100, 7, true, 100, 0},
        {"spend all", 15, -15, true, 0, -15},
        {"spend more than there is", 15, -20, false, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Balance("Coin", c.start);
        refusals->raised.clear();
        auto task = inventory->AddCurrency(c.adding, "Coin");
        // The task is already done when the call returns, so no frames have to run.
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result(), c.paid);
        EXPECT_EQ(inventory->GetCurrencyValue("Coin"), c.final);
        if (c.paid) {
            ASSERT_EQ(updates->raised.size(), 1u);
            EXPECT_EQ(updates->raised[0].Id, "Coin");
            EXPECT_EQ(updates->raised[0].Amount, c.amount);
            EXPECT_EQ(updates->raised[0].FinalValue, c.final);
            EXPECT_TRUE(refusals->raised.empty());
        } else {
            EXPECT_TRUE(updates->raised.empty());
            ASSERT_EQ(refusals->raised.size(), 1u);
            EXPECT_EQ(refusals->raised[0].Id, "Coin");
        }
        EXPECT_EQ(inventory->IsCurrencyFull("Coin"), c.final == 100);
    }
    // A currency without a row fails the task with the table's error.
    auto unknown = inventory->AddCurrency(5, "Ruby");
    // The error arrives through the task and not as an exception from the call, so a caller that
    // ignores the task does not notice it.
    ASSERT_TRUE(unknown.IsFaulted());
    try {
        unknown.Result();
        ADD_FAILURE() << "no error";
    } catch (const blueprint::InvalidDataError& e) {
        EXPECT_STREQ(e.what(), "Blueprint FeatureCurrencyBlueprint doesn't contain Id Ruby");
    }
}

TEST_F(InventoryTest, TotalEarnedGrowsByEveryIncreaseSoWhatWasSpentIsNeverNegative) {
    // Both helpers read the live values at each call; spent is what has been earned less what is
    // still there.
    auto earned = [&] { return inventory->GetCurrencyData("Coin")->TotalEarned; };
    auto spent = [&] { return earned() - inventory->GetCurrencyValue("Coin"); };
    EXPECT_EQ(inventory->GetCurrencyData("Coin")->MaxValue, 100);
    inventory->AddCurrency(60, "Coin").Result();
    inventory->AddCurrency(60, "Coin").Result();  // capped: 40 of it arrive
    // The first 60 arrive in full and 40 of the second, so the total is 100 and not 120. Counting
    // the requested amounts would make 20 look spent although nothing was.
    EXPECT_EQ(earned(), 100);
    EXPECT_EQ(spent(), 0);
    inventory->AddCurrency(-30, "Coin").Result();
    inventory->AddCurrency(-80, "Coin").Result();  // refused
    inventory->UpdateCurrency(10, "Coin");
    // The balance went from 100 to 70, the refused call left it there, and setting it to 10
    // lowered it further. Falls do not touch the total, so 100 - 10 = 90 counts as spent.
    EXPECT_EQ(earned(), 100);
    EXPECT_EQ(spent(), 90);
    inventory->UpdateCurrency(25, "Coin");
    // Setting a higher balance counts as earning too: 10 to 25 adds 15, and 115 - 25 leaves the
    // spent amount at 90.
    EXPECT_EQ(earned(), 115);
    EXPECT_EQ(spent(), 90);
}

// Paying is not all or nothing. Twice 10 coins are taken from 40, while twice 3 gems are more than
// 5 and are refused, and the coins are not given back. A caller who wants the whole price or
// nothing must ask IsAffordCurrency first.
TEST_F(InventoryTest, PayingChargesEachCurrencyOnItsOwn) {
    Balance("Coin", 40);
    Balance("Gem", 5);
    const std::map<std::string, int32_t> price = {{"Coin", 10}, {"Gem", 3}};
    EXPECT_FALSE(inventory->IsAffordCurrency(price, 2));
    inventory->PayCurrency(price, 2);
    EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 20);
    EXPECT_EQ(inventory->GetCurrencyValue("Gem"), 5);
    ASSERT_EQ(updates->raised.size(), 1u);
    EXPECT_EQ(updates->raised[0].Id, "Coin");
    EXPECT_EQ(updates->raised[0].Amount, -20);
    EXPECT_EQ(updates->raised[0].FinalValue, 20);
    ASSERT_EQ(refusals->raised.size(), 1u);
    EXPECT_EQ(refusals->raised[0].Id, "Gem");

    // Three times ten coins need a balance of 30.
    Balance("Coin", 29);
    EXPECT_FALSE(inventory->IsAffordCurrency({{"Coin", 10}}, 3));
    Balance("Coin", 30);
    EXPECT_TRUE(inventory->IsAffordCurrency({{"Coin", 10}}, 3));
    // A price without entries counts as affordable.
    EXPECT_TRUE(inventory->IsAffordCurrency(std::map<std::string, int32_t>{}, 3));
    // The single-currency form has no multiplier; a balance equal to the price is enough.
    EXPECT_TRUE(inventory->IsAffordCurrency("Coin", 30));
    EXPECT_FALSE(inventory->IsAffordCurrency("Coin", 31));
}

// The product of amount and multiplier has to be worked out in more than 32 bits, and in the same
// way by both methods. Otherwise a huge price could wrap to a small one and be sold for next to
// nothing, or one method could say yes and the other refuse.
TEST_F(InventoryTest, PayingAndAffordingAgreeForPricesBeyondThe32BitRange) {
    constexpr int32_t Top = std::numeric_limits<int32_t>::max();
    constexpr int32_t Bottom = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        int32_t balance, time, amount;
        bool paid;
        int32_t final;
    };
    // 4 times 1073741824 is 4294967296, which is 0 in 32 bits; 3 times 1431655766 is 4294967298,
    // which is 2; 3 times 1000000000 turns negative. A negative price is a credit: the lowest
    // amount once adds 2147483648 to 100 and is cut to the cap. Times -1 it becomes a charge of
    // 2147483648, one more than the balance can hold.
    const std::vector<Case> cases = {
        {"the whole range", Top, 1, Top, true, 0},
        {"a product at the top of the range", 2000000000, 2, 1000000000, true, 0},
        {"a product one past the top", Top, 2, 1073741824, false, Top},
        {"a product that wraps to 0", Top, 4, 1073741824, false, Top},
        {"a product that wraps to 2", Top, 3, 1431655766, false, Top},
        {"a product that wraps negative", 1000, 3, 1000000000, false, 1000},
        {"the lowest amount once credits up to the cap", 100, 1, Bottom, true, Top},
        {"the lowest amount negated is past the top", Top, -1, Bottom, false, Top},
        {"the lowest amount twice over", 0, Bottom, Bottom, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Balance("Bank", c.balance);
        refusals->raised.clear();
        const std::map<std::string, int32_t> price = {{"Bank", c.amount}};
        // Asked before paying, because paying changes the balance that the answer depends on.
        EXPECT_EQ(inventory->IsAffordCurrency(price, c.time), c.paid);
        inventory->PayCurrency(price, c.time);
        EXPECT_EQ(inventory->GetCurrencyValue("Bank"), c.final);
        if (c.paid) {
            ASSERT_EQ(updates->raised.size(), 1u);
            EXPECT_EQ(updates->raised[0].Amount, c.final - c.balance);
            EXPECT_TRUE(refusals->raised.empty());
        } else {
            EXPECT_TRUE(updates->raised.empty());
            // One refusal after both calls together: asking and paying must not each report the
            // shortage.
            ASSERT_EQ(refusals->raised.size(), 1u);
            EXPECT_EQ(refusals->raised[0].Id, "Bank");
        }
    }
}

// The temporary balance starts as a copy of the real one, is spent on its own and then replaces
// the real one. Until it is applied, the real balance of 50 stays as it was.
TEST_F(InventoryTest, TheTemporaryCurrencyTakesTheBalanceAndHandsBackWhatIsLeft) {
    Balance("Coin", 50);
    EXPECT_EQ(FeatureInventoryDataControllerData::GetTempCurrencyKey("Coin"), "Temp_Coin");
    inventory->ResetTempCurrency("Coin");
    inventory->AddCurrency(-20, "Temp_Coin").Result();
    EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 50);
    inventory->ApplyTempCurrency("Coin");
    EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 30);
    // The three signals are the copy from 0 to 50, the spending of 20 and the transfer, which
    // reports the real currency going from 50 to 30 as a change of -20.
    ASSERT_EQ(updates->raised.size(), 3u);
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"Temp_Coin", 50, 50}, {"Temp_Coin", -20, 30}, {"Coin", -20, 30}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(updates->raised[i].Id, std::get<0>(expected[i]));
        EXPECT_EQ(updates->raised[i].Amount, std::get<1>(expected[i]));
        EXPECT_EQ(updates->raised[i].FinalValue, std::get<2>(expected[i]));
    }
}

// The tables and the player's data load side by side: whichever comes first, the stored inventory
// ends up reconciled with the tables.
TEST_F(InventoryTest, TheStoredItemsAreReconciledWithTheTablesInEitherLoadOrder) {
    // The saved data names an item "gone" that the item table lacks, both as an entry and as the
    // chosen speaker. Of the five table items only speaker-2 has a saved entry.
    const char* stored = R"({"CategoryToChosenItem":{"Speaker":"gone","Stage":"stage-rooftop"},)"
                         R"("IDToItemData":{"speaker-2":{"Id":"speaker-2","CurrentStatus":0},)"
                         R"("gone":{"Id":"gone","CurrentStatus":1}}})";
    for (bool tablesFirst : {true, false}) {
        SCOPED_TRACE(tablesFirst ? "tables first" : "player data first");
        // Written again in each round, so the second round does not start from whatever the first
        // one left in the store.
        platform::PlayerPrefs::SetString("LD-FeatureInventoryData", stored);
        // The player's data is left out of this start, so that LoadPlayerData can come before or
        // after the report that the tables are loaded.
        Start(false);
        if (tablesFirst) ReportTablesLoaded();
        LoadPlayerData();
        if (!tablesFirst) ReportTablesLoaded();
        // The controller from SetUp belongs to the earlier project; this one has seen the load
        // order under test.
        inventory = Get<FeatureInventoryDataControllerData>();

        EXPECT_FALSE(inventory->HasItem("gone"));
        // Items without a saved entry get their status from the tables: default items are Owned,
        // stage-rooftop with its shop row is Unlocked, and speaker-3, neither default nor in the
        // shop, is Locked.
        const std::map<std::string, Status> statuses = {{"speaker-1", Status::Owned},    {"speaker-2", Status::Owned},
                                                        {"speaker-3", Status::Locked},   {"stage-garage", Status::Owned},
                                                        {"stage-rooftop", Status::Unlocked}};
        for (const auto& [id, status] : statuses) {
            std::shared_ptr<FeatureItemData> item;
            ASSERT_TRUE(inventory->TryGetItemData(id, item)) << id;
            EXPECT_EQ(item->CurrentStatus, status) << id;
            // An entry read from the store has to be linked to its table row again, including
            // speaker-2, which came from the saved data.
            ASSERT_TRUE(item->ItemBlueprintRecord()) << id;
            EXPECT_EQ(item->ItemBlueprintRecord()->Id, id);
        }
        // The chosen speaker no longer exists, so the choice falls back to the default item of its
        // category. The chosen stage exists and is kept, although it is only Unlocked and not
        // Owned.
        EXPECT_EQ(inventory->GetCurrentItemSelected("Speaker"), "speaker-1");
        EXPECT_EQ(inventory->GetCurrentItemSelected("Stage"), "stage-rooftop");
        // Owned items are not available.
        auto available = inventory->GetAllItemAvailable();
        // speaker-3 is missing as well, being Locked, which leaves the one Unlocked item.
        ASSERT_EQ(available.size(), 1u);
        EXPECT_EQ(available.begin()->first, "stage-rooftop");
    }
}

// Reporting the tables first creates the five entries that the listings below expect.
TEST_F(InventoryTest, ItemsAreListedByCategoryStatusAndOrder) {
    ReportTablesLoaded();
    // Gives the listings four different statuses: speaker-1 and stage-garage are Owned, speaker-2
    // Unlocked, stage-rooftop InProgress and speaker-3 Locked.
    inventory->UpdateStatusItemData("stage-rooftop", Status::InProgress);
    using Names = std::vector<std::string>;
    EXPECT_EQ(Ids(inventory->GetAllItems()), (Names{"speaker-1", "speaker-2", "speaker-3", "stage-garage", "stage-rooftop"}));
    EXPECT_EQ(Ids(inventory->GetAllItems("Speaker", nullptr, {Status::Locked, Status::Unlocked})),
              (Names{"speaker-2", "speaker-3"}));
    // The order is Owned, Unlocked, InProgress, Locked, and by id within the same status, which
    // puts speaker-1 before stage-garage.
    EXPECT_EQ(Ids(inventory->GetAllItemWithOrder(std::nullopt)),
              (Names{"speaker-1", "stage-garage", "speaker-2", "stage-rooftop", "speaker-3"}));
    // The comparison gives a negative, zero or positive number and not a bool. Comparing b with a
    // turns the order round, so the highest id comes first.
    auto byIdDescending = [](const auto& a, const auto& b) { return b->Id.compare(a->Id); };
    EXPECT_EQ(inventory->GetFirstItem("Stage", byIdDescending)->Id, "stage-rooftop");
    // A category without items gives a null pointer and no exception, so callers have to check the
    // result.
    EXPECT_EQ(inventory->GetFirstItem("Drums"), nullptr);
    EXPECT_EQ(Ids(inventory->GetDefaultItemByCategory("Stage")), Names{"stage-garage"});
    auto defaults = inventory->GetDefaultItemWithCategory();
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(Ids(defaults.at("Speaker")), Names{"speaker-1"});

    // Buying and choosing an item.
    inventory->SetOwnedItemData(inventory->GetItemData("speaker-3", Status::Locked), true);
    // The status passed in does not overwrite an entry that exists: asked with Locked, the item
    // still reports Owned.
    EXPECT_EQ(inventory->GetItemData("speaker-3", Status::Locked)->CurrentStatus, Status::Owned);
    // The true passed to SetOwnedItemData also makes the item the chosen one of its category.
    EXPECT_EQ(inventory->GetCurrentItemSelected("Speaker"), "speaker-3");
    EXPECT_EQ(inventory->GetCurrentItemSelected("Drums"), std::nullopt);
    // One owned item in the list is enough, and Coin, which is no item, does not count. With
    // speaker-2, which is only Unlocked, the answer is no.
    EXPECT_TRUE(inventory->IsAlreadyContainedItem({{"Coin", 100}, {"speaker-3", 1}}));
    EXPECT_FALSE(inventory->IsAlreadyContainedItem({{"Coin", 100}, {"speaker-2", 1}}));
}

// The tables are not reported as loaded here, so the inventory starts without entries and holds
// just what these calls make.
TEST_F(InventoryTest, RewardedItemsAreMadeFromTheItemTableAndUnknownIdsFail) {
    // Builds a reward row for one item; the id is the only part that differs between the calls.
    auto reward = [](const std::string& id) {
        auto record = std::make_shared<RewardRecord>();
        record->RewardId = id;
        record->RewardType = "add_item";
        record->RewardValue = 1;
        return record;
    };
    auto added = inventory->AddItems({reward("speaker-2"), reward("stage-rooftop")});
    ASSERT_TRUE(added.IsCompleted());
    // Throws if adding failed, so that a failure shows here and not in the status checks below.
    added.Result();
    // Items added as a list start out Locked. Asking with Owned proves that the status comes from
    // the entry and not from the argument.
    EXPECT_EQ(inventory->GetItemData("speaker-2", Status::Owned)->CurrentStatus, Status::Locked);
    // Adding an item that already has an entry sets that entry to the given status.
    inventory->AddItem(*reward("speaker-2"), Status::Owned).Result();
    EXPECT_EQ(inventory->GetItemData("speaker-2", Status::Locked)->CurrentStatus, Status::Owned);
    EXPECT_TRUE(inventory->HasItem("stage-rooftop"));

    // The same unknown id fails in two ways: GetItemData throws at once, while AddItem returns a
    // task that carries the failure.
    EXPECT_THROW(inventory->GetItemData("drum-kit", Status::Locked), blueprint::InvalidDataError);
    EXPECT_TRUE(inventory->AddItem(*reward("drum-kit"), Status::Owned).IsFaulted());
    // Making an entry through a status change needs the shop row too.
    EXPECT_THROW(inventory->UpdateStatusItemData("speaker-3", Status::Unlocked), blueprint::InvalidDataError);
    // The refused status change must not leave a half-made entry behind.
    EXPECT_FALSE(inventory->HasItem("speaker-3"));
    // An item of the table without an entry cannot be asked about.
    EXPECT_THROW(inventory->IsAlreadyContainedItem({{"speaker-3", 1}}), std::out_of_range);
}

} // namespace
