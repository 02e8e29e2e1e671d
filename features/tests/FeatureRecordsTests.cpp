/*
 * Exercises the life of saved player records: defaults on a first start, changes written out and
 * read back, and recovery from text that cannot be parsed. A small record and controller pair is
 * registered next to the feature module's own types, so that the tests have a type whose hook
 * calls they can count. Each Start builds the container, subscribes to the loaded signal and then
 * loads from PlayerPrefs, where entries sit under "LD-" plus the type name. Tests change live
 * records through Record or the controller, call SaveAll, and Start again to see what came back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "features/RegisterTypes.h"
#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "features/tests/FeatureProjectFixture.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/core/Console.h"
#include "platform/di/Injectable.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"

namespace frt {

// A feature record with a controller of its own, beside the template's records.
class PetData : public features::IFeatureLocalData {
public:
    // A load that finds nothing usable leaves this default, so the tests expect 3 after a first
    // start and after an unreadable entry.
    int32_t Hunger = 3;
    std::vector<std::string> Toys;
    // Defined further down, because its body names PetController, which is not declared yet at
    // this point.
    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}
    // Lists the members that reflection can see. A new field has to be added here too, or code
    // that walks the described members will not find it.
    BOOST_DESCRIBE_CLASS(PetData, (features::IFeatureLocalData), (Hunger, Toys), (), ())
};

// Shares the record with the container instead of copying it, so a change made through Feed is
// what a later SaveAll writes.
class PetController : public features::IFeatureControllerData {
public:
    using Inject = platform::di::Deps<PetData>;
    explicit PetController(std::shared_ptr<PetData> petData) : petData(std::move(petData)) {}
    // Static, so the count spans the controllers of several starts within one test. SetUp has to
    // zero it, or calls from an earlier test would be counted.
    static inline int inits = 0;
    void Init() override { ++inits; }
    int Hunger() const { return petData->Hunger; }
    // Changes both fields of the shared record in place: the first call on a fresh record takes
    // Hunger from 3 to 2 and leaves one toy.
    void Feed(std::string toy) {
        --petData->Hunger;
        petData->Toys.push_back(std::move(toy));
    }
    // The reference points into the live record, so it shows later feedings and must not outlive
    // that record.
    const std::vector<std::string>& Toys() const { return petData->Toys; }

private:
    std::shared_ptr<PetData> petData;
    BOOST_DESCRIBE_CLASS(PetController, (features::IFeatureControllerData), (), (), (petData))
};

// Looks the controller up when called, so PetController must be in the registry by then; Register
// puts it there.
const platform::TypeInfo* PetData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<PetController>();
}

// Adds the module types first and the two test types last. It runs before each test, always on the
// registry that Instance returns.
void Register() {
    auto& r = platform::TypeRegistry::Instance();
    foundation::RegisterTypes(r);
    blueprint::RegisterTypes(r);
    features::RegisterTypes(r);
    features::RegisterFeatureRecord<PetData>(r);
    platform::di::RegisterInjectable<PetController>(r);
}

} // namespace frt

namespace {

using namespace features;
using frt::PetController;
using frt::PetData;
using platform::PlayerPrefs;

class FeatureRecordsTest : public featuretest::FeatureProjectTest {
protected:
    void SetUp() override {
        FeatureProjectTest::SetUp();
        frt::Register();
        // The registry and this counter are both static state, so the counter is put back by hand
        // for every test.
        frt::PetController::inits = 0;
    }

    // One start of the game: the project container with the records installed, then the load.
    void Start(bool load = true) {
        // Counts restart here, so after a second Start the value covers that start alone.
        loadedSignals = 0;
        // The load is kept for the end of this function: the signal is raised during it, and a
        // subscription made afterwards would miss it.
        FeatureProjectTest::Start(false);
        // The token is a member so that it lasts beyond this call, through the load and the checks
        // that follow.
        loadedToken = container->Signals().Subscribe<foundation::UserDataLoadedSignal>([this] { ++loadedSignals; });
        if (load) LoadPlayerData();
    }
    // Resolves again on every call, so after another Start it gives the controller of the current
    // container, not one kept from before.
    std::shared_ptr<PetController> Pet() { return container->Resolve<PetController>(); }

    platform::Subscription loadedToken;
    int loadedSignals = 0;
};

TEST_F(FeatureRecordsTest, AFirstStartGivesEveryRecordItsDefaultsAndRunsTheFirstRunHook) {
    Start();
    EXPECT_EQ(PetController::inits, 1);
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_EQ(Pet()->Hunger(), 3);
    EXPECT_TRUE(Pet()->Toys().empty());
    // Every feature record reaches its controller only.
    EXPECT_FALSE(console.ContainsSubstring("has no controller"));
    // Asks the container for each record type directly and expects null. A record bound for
    // general use would fail here, with its type name in the message.
    for (std::type_index record : {std::type_index(typeid(PetData)), std::type_index(typeid(FeatureAdsData)),
                                   std::type_index(typeid(FeatureGameSessionData)),
                                   std::type_index(typeid(FeatureIAPOwnerPackData)),
                                   std::type_index(typeid(FeatureInventoryData)), std::type_index(typeid(FeatureRewardData)),
                                   std::type_index(typeid(FeatureUserLevelData)),
                                   std::type_index(typeid(FeatureUserSettingData))})
        EXPECT_EQ(container->TryResolve(record), nullptr) << record.name();

    // Record still reaches these types although the container does not resolve them directly.
    auto level = Record<FeatureUserLevelData>();
    EXPECT_EQ(level->CurrentLevel, 1);
    EXPECT_EQ(level->UnlockedFeature, FeatureItemData::UnlockType::Default);
    EXPECT_TRUE(level->LevelToLevelData.empty());
    EXPECT_EQ(level->LastUnlockRewardLevel, 0);
    auto settings = Record<FeatureUserSettingData>();
    EXPECT_TRUE(settings->IsVibrationEnable);
    EXPECT_TRUE(settings->IsFlashLightEnable);
    EXPECT_EQ(Record<FeatureAdsData>()->WatchedInterstitialAds, 0);
    EXPECT_EQ(Record<FeatureGameSessionData>()->OpenTime, 1);  // its controller counts the load
    EXPECT_TRUE(Record<FeatureInventoryData>()->IDToCurrencyData.empty());
    EXPECT_TRUE(Record<FeatureIAPOwnerPackData>()->OwnedPacks.empty());
    EXPECT_FLOAT_EQ(Record<foundation::SoundSetting>()->MusicValue.Value(), 1.0f);
    // Each loaded record is the one instance every holder sees.
    EXPECT_EQ(Record<FeatureUserLevelData>(), level);
}

TEST_F(FeatureRecordsTest, AStoredEntryEvenAnEmptyOneSkipsTheFirstRunHook) {
    // The key is present before the load, and that alone makes this a returning player: inits
    // stays 0 while Hunger keeps its default of 3.
    PlayerPrefs::SetString("LD-PetData", "");
    Start();
    EXPECT_EQ(PetController::inits, 0);
    EXPECT_EQ(Pet()->Hunger(), 3);
}

TEST_F(FeatureRecordsTest, ChangesThroughTheLiveRecordsRoundTripThroughSaveAllAndAFreshStart) {
    Start();
    Pet()->Feed("ball");
    auto level = Record<FeatureUserLevelData>();
    level->CurrentLevel = 4;
    // Two flags are combined so that the round trip has to keep the whole set and not just one
    // named value.
    level->UnlockedFeature = FeatureItemData::UnlockType::Ads | FeatureItemData::UnlockType::Shard;
    // After the level and status, the numbers are losses, wins and stars, which is how the second
    // start reads them back: 1, 2, 3.
    level->LevelToLevelData[3] = std::make_shared<FeatureLevelItemData>(3, FeatureLevelItemData::Status::Passed, 1, 2, 3);
    // Level 3 has an entry, so its status moves from Passed to Skipped. Level 9 has none, and the
    // next call throws instead of creating one.
    level->SetLevelStatusByLevel(3, FeatureLevelItemData::Status::Skipped);
    EXPECT_THROW(level->SetLevelStatusByLevel(9, FeatureLevelItemData::Status::Passed), std::out_of_range);
    auto inventory = Record<FeatureInventoryData>();
    // The three numbers are the value, the maximum and the total earned, all different so that
    // swapped fields would show.
    inventory->IDToCurrencyData["Coin"] = std::make_shared<FeatureCurrencyData>("Coin", 40, 100, 55);
    inventory->IDToItemData["speaker-2"] =
        std::make_shared<FeatureItemData>("speaker-2", std::nullopt, FeatureItemData::Status::Unlocked);
    inventory->CategoryToChosenItem["Speaker"] = "speaker-2";
    auto rewards = Record<FeatureRewardData>();
    auto daily = std::make_shared<FeatureRewardItemData>(50, 3, "FlyingItems/coin");
    // A fixed time in whole seconds, so the equality check after loading does not depend on the
    // clock or on fractions of a second.
    daily->LastTimeReceive = platform::DateTime(2026, 3, 14, 9, 30, 0);
    rewards->PackIdToIdToRewardData["com.groovlin.starter"]["add_currency"] = daily;
    // Taken before the save, since the second start must read this date back and not replace it
    // with a new one.
    auto firstInstall = Record<FeatureGameSessionData>()->FirstInstallDate;
    SaveAll();
    EXPECT_NE(PlayerPrefs::GetString("LD-PetData").find("\"ball\""), std::string::npos);

    // From here the container holds newly loaded records. The level and inventory variables still
    // point at the first start's objects until they are assigned again below.
    Start();
    EXPECT_EQ(PetController::inits, 1);  // only the first start
    EXPECT_EQ(Pet()->Hunger(), 2);
    EXPECT_EQ(Pet()->Toys(), std::vector<std::string>{"ball"});
    level = Record<FeatureUserLevelData>();
    EXPECT_EQ(level->CurrentLevel, 4);
    EXPECT_EQ(level->UnlockedFeature, FeatureItemData::UnlockType::Ads | FeatureItemData::UnlockType::Shard);
    ASSERT_EQ(level->LevelToLevelData.count(3), 1u);
    const auto& three = *level->LevelToLevelData.at(3);
    // Skipped, not the Passed given at construction, shows that the later change to the entry was
    // saved.
    EXPECT_EQ(three.LevelStatus, FeatureLevelItemData::Status::Skipped);
    EXPECT_EQ(std::vector<int>({three.LoseCount, three.WinCount, three.StarCount}), std::vector<int>({1, 2, 3}));
    inventory = Record<FeatureInventoryData>();
    const auto& coin = *inventory->IDToCurrencyData.at("Coin");
    EXPECT_EQ(std::vector<int>({coin.Value, coin.MaxValue, coin.TotalEarned}), std::vector<int>({40, 100, 55}));
    EXPECT_EQ(coin.Id, "Coin");
    EXPECT_EQ(inventory->IDToItemData.at("speaker-2")->CurrentStatus, FeatureItemData::Status::Unlocked);
    EXPECT_EQ(inventory->CategoryToChosenItem.at("Speaker"), "speaker-2");
    const auto& reward = *Record<FeatureRewardData>()->PackIdToIdToRewardData.at("com.groovlin.starter").at("add_currency");
    EXPECT_EQ(reward.RewardValue, 50);
    EXPECT_EQ(reward.Repeat, 3);
    EXPECT_EQ(reward.AddressableFlyingItem, "FlyingItems/coin");
    EXPECT_EQ(reward.LastTimeReceive, platform::DateTime(2026, 3, 14, 9, 30, 0));
    EXPECT_EQ(Record<FeatureGameSessionData>()->FirstInstallDate, firstInstall);
}

TEST_F(FeatureRecordsTest, AnUnreadableStoredRecordLeavesTheOthersLoadedAndTheSignalRaised) {
    // One entry is broken text and the other is valid but names a single field, so the test covers
    // a failure beside a partial record.
    PlayerPrefs::SetString("LD-PetData", "{not json");
    PlayerPrefs::SetString("LD-FeatureUserLevelData", R"({"CurrentLevel":7})");
    Start();
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_TRUE(console.Contains("Failed to load data LD-PetData"));
    EXPECT_EQ(Record<FeatureUserLevelData>()->CurrentLevel, 7);
    EXPECT_EQ(Pet()->Hunger(), 3);
    // The text is kept aside, and the next save writes a record that reads back.
    EXPECT_EQ(PlayerPrefs::GetString("LD-PetData.unreadable"), "{not json");
    Pet()->Feed("bone");
    SaveAll();
    Start();
    // One again, because Start cleared the count; the record saved after the failure loads like
    // any other.
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_EQ(Pet()->Toys(), std::vector<std::string>{"bone"});
    EXPECT_EQ(Record<FeatureUserLevelData>()->CurrentLevel, 7);
}

} // namespace
