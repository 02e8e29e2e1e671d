/*
 * Drives the level controller over the packaged tables and checks how levels are selected, won,
 * lost and skipped, when player data is written, and how rewards are found. The tests work on the
 * controller fetched in SetUp, which keeps its state, so calls inside a test build on the ones
 * before them. A test that needs other tables or a reload calls Start() again and then has to
 * fetch the controller anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blueprint/converters/ConversionErrors.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/tests/FeatureProjectFixture.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using namespace features;
using Status = FeatureLevelItemData::Status;
using featuretest::SignalLog;
using platform::PlayerPrefs;

// The packaged level table: ten levels, of which 5 (speaker-2) and 10 (speaker-3, stage-rooftop)
// are reward levels.
class LevelTest : public featuretest::FeatureProjectTest {
protected:
    void SetUp() override {
        FeatureProjectTest::SetUp();
        Start();
        levels = Get<FeatureLevelDataControllerData>();
    }
    std::shared_ptr<FeatureLevelDataControllerData> levels;
};

TEST_F(LevelTest, AFreshRecordStartsOnLevelOneWithTheDefaultFeatures) {
    // The order counts: the record has no entries until CurrentLevel() is asked, and the entry for
    // level 1 exists right after.
    EXPECT_TRUE(Record<FeatureUserLevelData>()->LevelToLevelData.empty());
    EXPECT_EQ(levels->CurrentLevel(), 1);
    ASSERT_EQ(Record<FeatureUserLevelData>()->LevelToLevelData.count(1), 1u);
    EXPECT_EQ(levels->GetCurrentLevelData()->LevelStatus, Status::Locked);
    EXPECT_EQ(levels->MaxLevel(), 0);
    EXPECT_EQ(levels->TotalLevelSurpassed(), 0);
    // Level 1 counts as unlocked although its own status is still Locked; level 2 does not.
    EXPECT_TRUE(levels->CheckLevelIsUnlockedStatus(1));
    EXPECT_FALSE(levels->CheckLevelIsUnlockedStatus(2));

    using U = FeatureItemData::UnlockType;
    EXPECT_TRUE(levels->IsFeatureUnlocked(U::Ads));
    EXPECT_FALSE(levels->IsFeatureUnlocked(U::DailyReward));
    levels->UnlockFeature(U::DailyReward);
    EXPECT_TRUE(levels->IsFeatureUnlocked(U::DailyReward));
    EXPECT_EQ(levels->UnlockedFeature(), U::Default | U::DailyReward);
    EXPECT_EQ(levels->GetAllLevels().size(), 10u);
}

TEST_F(LevelTest, PassLoseAndSkipMoveThroughTheLevelsAndRaiseTheirSignals) {
    SignalLog<FeatureLevelEndedSignal> ended(container->Signals());
    SignalLog<FeatureLevelSkippedSignal> skipped(container->Signals());
    SignalLog<FeatureLevelStartedSignal> started(container->Signals());
    std::vector<int> winsWhenEnded;
    // Reads the record from inside the signal handler, so the list holds each level's win count as
    // it stood when the signal went out.
    auto watch = container->Signals().Subscribe<FeatureLevelEndedSignal>(
        [&](const FeatureLevelEndedSignal& s) { winsWhenEnded.push_back(levels->GetLevelData(s.Level)->WinCount); });

    levels->SelectLevel(3);
    levels->PlayCurrentLevel();
    levels->PassCurrentLevel(40);
    EXPECT_EQ(levels->CurrentLevel(), 4);
    levels->LoseCurrentLevel(12);
    EXPECT_EQ(levels->CurrentLevel(), 4);
    levels->SkipCurrentLevel(5);
    EXPECT_EQ(levels->CurrentLevel(), 5);
    // Skipping a passed level keeps it passed and still moves on.
    levels->SelectLevel(3);
    levels->SkipCurrentLevel(7);
    // The step is taken from the skipped level, 3 to 4, not from the furthest level reached, 5.
    EXPECT_EQ(levels->CurrentLevel(), 4);

    // Only PlayCurrentLevel() raises this; selecting a level, or moving on after a pass or a skip,
    // does not.
    ASSERT_EQ(started.raised.size(), 1u);
    EXPECT_EQ(started.raised[0].Level, 3);
    ASSERT_EQ(ended.raised.size(), 2u);
    const auto& won = ended.raised[0];
    EXPECT_EQ(std::tuple(won.Level, won.IsWin, won.Time), std::tuple(3, true, 40));
    const auto& lost = ended.raised[1];
    EXPECT_EQ(std::tuple(lost.Level, lost.IsWin, lost.Time), std::tuple(4, false, 12));
    for (const auto& s : ended.raised) EXPECT_FALSE(s.CurrentIdToValue.has_value());
    // The first win is counted before the signal goes out; a loss after it.
    EXPECT_EQ(winsWhenEnded, (std::vector<int>{1, 0}));
    ASSERT_EQ(skipped.raised.size(), 2u);
    EXPECT_EQ(std::pair(skipped.raised[0].Level, skipped.raised[0].Time), std::pair(4, 5));
    EXPECT_EQ(std::pair(skipped.raised[1].Level, skipped.raised[1].Time), std::pair(3, 7));

    const auto three = levels->GetLevelData(3);
    EXPECT_EQ(three->LevelStatus, Status::Passed);
    EXPECT_EQ(three->WinCount, 1);
    const auto four = levels->GetLevelData(4);
    EXPECT_EQ(four->LevelStatus, Status::Skipped);
    EXPECT_EQ(four->LoseCount, 1);
    EXPECT_EQ(levels->TotalWin(), 1);
    EXPECT_EQ(levels->TotalLose(), 1);
    // Skipped levels count as surpassed, not as passed.
    EXPECT_EQ(levels->MaxLevel(), 3);
    // A level number, not a count: only levels 3 and 4 were finished, yet the result is 4.
    EXPECT_EQ(levels->TotalLevelSurpassed(), 4);
}

TEST_F(LevelTest, EveryLevelResultSavesAllPlayerData) {
    struct Case {
        const char* name;
        std::function<void(FeatureLevelDataControllerData&)> act;
        bool saves;
    };
    // The cases share one controller, so their order sets the level they act on: 2 is selected,
    // passed to 3, lost at 3, then skipped to 4.
    const std::vector<Case> cases = {
        {"select", [](auto& l) { l.SelectLevel(2); }, true},
        {"pass", [](auto& l) { l.PassCurrentLevel(30); }, true},
        {"lose", [](auto& l) { l.LoseCurrentLevel(30); }, true},
        {"skip", [](auto& l) { l.SkipCurrentLevel(30); }, true},
        {"play", [](auto& l) { l.PlayCurrentLevel(); }, false},
        {"unlock a feature", [](auto& l) { l.UnlockFeature(FeatureItemData::UnlockType::Shard); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each act, so a key found afterwards was written by that act.
        PlayerPrefs::DeleteAll();
        c.act(*levels);
        EXPECT_EQ(PlayerPrefs::HasKey("LD-FeatureUserLevelData"), c.saves);
        // All records, not only the level record.
        EXPECT_EQ(PlayerPrefs::HasKey("LD-FeatureInventoryData"), c.saves);
    }
    // What was saved comes back at the next start.
    const int level = levels->CurrentLevel();
    // Level 4 by now, going by the cases above; this pass writes the records that the next Start()
    // reads back.
    levels->PassCurrentLevel(10);
    Start();
    levels = Get<FeatureLevelDataControllerData>();
    EXPECT_EQ(levels->CurrentLevel(), level + 1);
    EXPECT_EQ(levels->GetLevelData(level)->LevelStatus, Status::Passed);
}

TEST_F(LevelTest, RewardProgressRunsFromTheLastRewardLevelToTheNext) {
    // The share of the stretch up to the next reward level: 4 gives 4/5 = 0.8, and 7 gives (7 - 5)
    // / (10 - 5) = 0.4. Level 11 lies past the last reward level and gives 0.
    const std::vector<std::pair<int, float>> progress = {{1, 0.2f}, {4, 0.8f}, {5, 1.0f}, {6, 0.2f},
                                                         {7, 0.4f}, {10, 1.0f}, {11, 0.0f}};
    for (const auto& [level, expected] : progress) EXPECT_FLOAT_EQ(levels->GetRewardProgress(level), expected) << level;

    auto inventory = Get<FeatureInventoryDataControllerData>();
    EXPECT_EQ(levels->GetRewardId(3), "speaker-2");
    // Level 10 has two rewards: the first one not yet owned is named, and nothing once both are
    // owned.
    EXPECT_EQ(levels->GetRewardId(7), "speaker-3");
    inventory->UpdateStatusItemData("speaker-3", FeatureItemData::Status::Owned);
    EXPECT_EQ(levels->GetRewardId(7), "stage-rooftop");
    inventory->UpdateStatusItemData("stage-rooftop", FeatureItemData::Status::Owned);
    EXPECT_EQ(levels->GetRewardId(7), std::nullopt);
    EXPECT_EQ(levels->GetRewardId(11), std::nullopt);
    EXPECT_EQ(levels->GetAltReward(6), (std::map<std::string, int32_t>{{"Coin", 250}}));
    EXPECT_EQ(levels->GetAltReward(11), std::nullopt);
}

TEST_F(LevelTest, AGapInTheLevelTableFailsTheRewardSearchWithTheTablesError) {
    // Level 3 is left out. The table has to be set before Start(); the search from level 1 then
    // passes 2 and fails at 3, before it gets to the reward on level 4.
    levelCsv = "Level,PrefabName,Description,Rewards,AltReward\n1,L1,,,\n2,L2,,,\n4,L4,,speaker-2,\n";
    Start();
    levels = Get<FeatureLevelDataControllerData>();
    try {
        levels->GetRewardProgress(1);
        ADD_FAILURE() << "no error";
    } catch (const blueprint::InvalidDataError& e) {
        EXPECT_STREQ(e.what(), "Blueprint FeatureLevelBlueprint doesn't contain Id 3");
    }
}

} // namespace
