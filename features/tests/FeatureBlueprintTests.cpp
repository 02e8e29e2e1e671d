/*
 * Loads the shipped tables through the blueprint flow and checks the records and the links between
 * them, then loads again with an archive on the device, and lastly parses a small pack table and
 * preload flags directly. The fixture reads content from the resources folder and keeps what it
 * writes in a temporary one. A test first arranges the config, then calls Load, which builds the
 * container and runs frames until reading ends, and only then asks Table for a reader. Changes to
 * the config or the archive made after Load come too late.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintReaderManager.h"
#include "blueprint/flow/BlueprintServicesInstaller.h"
#include "features/RegisterTypes.h"
#include "features/blueprints/FeatureCurrencyBlueprint.h"
#include "features/blueprints/FeatureItemBlueprint.h"
#include "features/blueprints/FeatureLevelBlueprint.h"
#include "features/blueprints/FeaturePreloadBlueprint.h"
#include "features/blueprints/FeatureShopBlueprint.h"
#include "features/blueprints/FeatureShopPackBlueprint.h"
#include "foundation/RegisterTypes.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/log/LogService.h"
#include "foundation/text/MD5Utils.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/engine/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"

namespace {

using namespace features;

// The shipped tables read through the blueprint flow, with the device folder in a temporary directory.
class FeatureTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = platform::TypeRegistry::Instance();
        foundation::RegisterTypes(registry);
        blueprint::RegisterTypes(registry);
        features::RegisterTypes(registry);
        platform::FrameLoop::Main().Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-feature-tables-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        platform::Resources::SetRoot(std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources");
        platform::Application::SetPersistentDataPath(dir / "data");
        // Preferences stay in memory, so the blueprint info one test stores cannot reach the next
        // through a file.
        platform::PlayerPrefs::OpenInMemory();
        config = std::make_shared<blueprint::BlueprintConfig>();
        plinth = std::make_shared<foundation::PlinthConfig>();
        plinth->gameConfigs = {config};
        // Called by hand because the config is built directly here, and only after gameConfigs is
        // filled.
        plinth->OnEnable();
    }
    void TearDown() override {
        // The container is still null if a test ended before Load made it.
        if (container) container->Dispose();
        platform::FrameLoop::Main().Reset();
        platform::Resources::Reset();
        platform::Application::Reset();
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    void Load() {
        container = platform::di::DiContainer::Create();
        blueprint::InstallBlueprintRoot(*container, plinth);
        container->Start();
        auto task = container->Resolve<blueprint::BlueprintReaderManager>()->LoadBlueprint();
        // Each unfinished check sleeps for a millisecond, which gives work outside the frame loop
        // real time to finish; without the sleep the limit of 30,000 could be used up before the
        // files are read.
        bool done = platform::FrameLoop::Main().RunUntil(
            [&] {
                if (task.IsCompleted()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            30'000);
        ASSERT_TRUE(done);
        // Completed does not mean successful: asking for the result brings out an error from the
        // load instead of letting the test go on with empty tables.
        task.Result();
    }
    // Needs Load first, as there is no container before it.
    template <class T>
    std::shared_ptr<T> Table() { return container->Resolve<T>(); }

    // A table archive on the device that the stored blueprint info describes, so remote mode uses
    // it without asking the network (the info address is not a URL, and the stored info stands in).
    void PutArchiveOnDevice(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string path = config->BlueprintZipFilepath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        int error = 0;
        // Truncating starts from an empty archive even if a file is already at that path.
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(za, nullptr);
        for (const auto& [name, text] : entries) {
            // libzip does not copy the text; with the last argument 0 it also leaves freeing to
            // the caller. The entries must therefore stay alive until zip_close, and the caller's
            // list does.
            zip_source_t* src = zip_source_buffer(za, text.data(), text.size(), 0);
            ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        // The archive is written to disk only on closing, so the hash below has to be taken after
        // this.
        ASSERT_EQ(zip_close(za), 0);
        std::string hash = foundation::MD5Utils::GetMD5HashFromFile(path);
        // The stored hash is computed from the very file just written, so the info and the archive
        // agree.
        platform::PlayerPrefs::SetString("LD-BlueprintInfoData",
                                         R"({"Version":"1.0","Hash":")" + hash + R"(","Url":"archive-on-device"})");
        // Turns the flow from the built-in resources to the archive, which is why this helper must
        // run before Load.
        config->isResourceMode = false;
        config->fetchBlueprintUri = "no address";
    }

    std::filesystem::path dir;
    std::shared_ptr<blueprint::BlueprintConfig> config;
    std::shared_ptr<foundation::PlinthConfig> plinth;
    std::shared_ptr<platform::di::DiContainer> container;
};

TEST_F(FeatureTablesTest, ShippedTablesReadIntoKeyedRecords) {
    Load();
    const auto& coin = Table<FeatureCurrencyBlueprint>()->GetDataById("Coin");
    EXPECT_GT(coin.Max, 0);
    EXPECT_FALSE(coin.FlyingObject.empty());
    EXPECT_EQ(Table<FeatureCurrencyBlueprint>()->GetDataById("Temp_Coin").Max, coin.Max);

    auto items = Table<FeatureItemBlueprint>();
    ASSERT_GE(items->size(), 3u);
    EXPECT_TRUE(items->GetDataById("speaker-1").IsDefaultItem);
    EXPECT_EQ(items->GetDataById("speaker-2").Category, "Speaker");
    auto shop = Table<FeatureShopBlueprint>();
    EXPECT_EQ(shop->GetDataById("speaker-2").UnlockType, FeatureItemData::UnlockType::SoftCurrency);
    EXPECT_EQ(shop->GetDataById("speaker-2").CurrencyID, "Coin");
    // A shop row for an item missing from the item table would offer something that cannot be
    // looked up.
    for (const auto& [id, row] : *shop) EXPECT_TRUE(items->contains(id)) << id;

    // Levels are numbered from 1 without gaps; 5 and 10 carry unlock rewards of known items.
    auto levels = Table<FeatureLevelBlueprint>();
    std::vector<int> rewardLevels;
    int expected = 1;
    // The counter rises with the iteration, so this checks the order in which levels come out as
    // well as the absence of gaps.
    for (const auto& [level, row] : *levels) {
        EXPECT_EQ(level, expected++);
        EXPECT_EQ(row.Level, level);
        if (row.Rewards.empty()) continue;
        rewardLevels.push_back(level);
        for (const auto& item : row.Rewards) EXPECT_TRUE(items->contains(item)) << item;
    }
    EXPECT_EQ(rewardLevels, (std::vector<int>{5, 10}));
    EXPECT_EQ(levels->GetDataById(5).AltReward.at("Coin"), 100);
    EXPECT_EQ(levels->GetDataById(10).Rewards, (std::vector<std::string>{"speaker-3", "stage-rooftop"}));
    // A missing id throws an error that names the table and the id, and does not return an empty
    // record. Another type of exception would not be caught here and would fail the test.
    try {
        levels->GetDataById(12);
        FAIL() << "level 12 does not exist";
    } catch (const blueprint::InvalidDataError& e) {
        EXPECT_STREQ(e.what(), "Blueprint FeatureLevelBlueprint doesn't contain Id 12");
    }

    auto packs = Table<FeatureShopPackBlueprint>();
    const auto& removeAds = packs->GetDataById("com.groovlin.removeads");
    EXPECT_EQ(removeAds.ProductType, services::ProductType::NonConsumable);
    // The size is asserted before indexing, so a pack without rewards stops the test and is not
    // read past its end.
    ASSERT_EQ(removeAds.RewardIdToRewardDatas.size(), 1u);
    EXPECT_EQ(removeAds.RewardIdToRewardDatas[0].RewardType, "remove_ads");
    const auto& coins = packs->GetDataById("com.groovlin.coins500");
    EXPECT_EQ(coins.ProductType, services::ProductType::Consumable);
    ASSERT_EQ(coins.RewardIdToRewardDatas.size(), 1u);
    EXPECT_EQ(coins.RewardIdToRewardDatas[0].GetRewardId(), "Coin");
    EXPECT_EQ(coins.RewardIdToRewardDatas[0].GetRewardValue(), 500);
    // The starter pack's reward rows follow its own row.
    const auto& starter = packs->GetDataById("com.groovlin.starter").RewardIdToRewardDatas;
    ASSERT_EQ(starter.size(), 3u);
    EXPECT_EQ(starter[1].RewardType, "add_item");
    EXPECT_EQ(starter[2].RewardType, "remove_ads");
    // GetPack leaves out packs that do not list the running platform, so equal sizes mean that
    // each shipped pack is offered here.
    EXPECT_EQ(packs->GetPack().size(), packs->size());

    const auto& preload = Table<FeaturePreloadBlueprint>()->GetDataById("MainSceneSounds");
    // The record keeps its flags as text, and these methods turn the text into a yes or no.
    EXPECT_TRUE(preload.IsStartLoadBool());
    EXPECT_FALSE(preload.IsManuallyLoadOnlyBool());
    EXPECT_FALSE(preload.ListAudioClips.empty());
}

TEST_F(FeatureTablesTest, OnlyThePreloadTableFollowsARemoteArchive) {
    // The archive carries both tables. Gem would show up if the currency table were read from it,
    // so its absence below proves that this table still comes from the resources.
    PutArchiveOnDevice({
        {"FeatureTemplateCurrency.csv", "Id,Name,IconAddressable,Max,FlyingObject\nGem,Gems,Icons/gem,5,FlyingItems/gem\n"},
        {"FeaturePreload.csv", "Id,SourceScene,IsManuallyLoadOnly,IsStartLoad,TargetScene,ListGameObject,ListTextures,"
                               "ListSprite,ListDataAssets,ListTextAssets,ListAudioClips\n"
                               "FromArchive,1.MainScene,true,false,1.MainScene,,,,,,Drum-Beat\n"},
    });
    Load();
    auto currencies = Table<FeatureCurrencyBlueprint>();
    EXPECT_TRUE(currencies->contains("Coin"));
    EXPECT_FALSE(currencies->contains("Gem"));
    auto preload = Table<FeaturePreloadBlueprint>();
    // A single row means that the archive's table takes the place of the shipped one and is not
    // merged with it.
    ASSERT_EQ(preload->size(), 1u);
    EXPECT_TRUE(preload->GetDataById("FromArchive").IsManuallyLoadOnlyBool());
}

TEST(FeatureBlueprints, PackRewardsPlatformsAndPreloadFlagsFollowTheirRows) {
    // This test has no fixture, so it registers the types itself before parsing.
    features::RegisterTypes(platform::TypeRegistry::Instance());
    FeatureShopPackBlueprint packs;
    // A row with an empty Id adds a reward to the pack above it. Of the four reward rows of "big",
    // the one with the id "ignored" has no RewardType and is dropped, while remove_ads has a type
    // but no id and is kept, which leaves three. The quotes keep "iOS,Android" in one column.
    packs.DeserializeFromCsv(
             "Id,Platforms,ProductType,ImageAddress,Name,Description,DefaultPrice,RewardId,RewardType,RewardValue,Repeat,"
             "RewardIcon,RewardContent,AddressableFlyingItem\n"
             "big,\"iOS,Android\",Consumable,,Big,,$9.99,Coin,add_currency,900,0,,,\n"
             ",,,,,,,speaker-2,add_item,1,0,,,\n"
             ",,,,,,,,remove_ads,1,7,,,\n"
             ",,,,,,,ignored,,5,0,,,\n"
             "ios,iOS,NonConsumable,,iOS only,,$1.99,,remove_ads,1,0,,,\n"
             "lower,android,NonConsumable,,Lower case,,$1.99,,remove_ads,1,0,,,\n")
        .Result();
    const auto& big = packs.GetDataById("big").RewardIdToRewardDatas;
    ASSERT_EQ(big.size(), 3u);
    EXPECT_EQ(big[0].RewardType, "add_currency");
    EXPECT_EQ(big[1].RewardId, "speaker-2");
    EXPECT_EQ(big[2].Repeat, 7);
    auto android = packs.GetPack();
    // Only "big" lists Android exactly: one of the others names iOS alone, and "android" in lower
    // case does not match.
    ASSERT_EQ(android.size(), 1u);
    EXPECT_EQ(android[0].Id, "big");

    struct FlagCase {
        const char* text;
        bool expected;
    };
    // Only the word "true" counts, in whatever case and with spaces around it; "1", "yes" and an
    // empty text are false.
    for (const FlagCase& c : {FlagCase{"true", true}, FlagCase{" TRUE ", true}, FlagCase{"True", true},
                              FlagCase{"1", false}, FlagCase{"yes", false}, FlagCase{"", false}, FlagCase{"False", false}}) {
        FeaturePreloadRecord record;
        record.IsStartLoad = c.text;
        // Both fields get the same text because both follow the same rule.
        record.IsManuallyLoadOnly = c.text;
        EXPECT_EQ(record.IsStartLoadBool(), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(record.IsManuallyLoadOnlyBool(), c.expected) << '"' << c.text << '"';
    }
}

} // namespace
