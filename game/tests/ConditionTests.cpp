/*
 * Decides condition records against a player's level and watched ads, first with hand-made records
 * and then with the packaged level table. The fixture starts a project container with the
 * condition module in it, and the tests move the player through the feature controllers that the
 * conditions read. The handler exists from the start, but conditions that have an id can be met
 * only after both data flags are set and frames have run. Tests therefore set the data state
 * before they expect such a record to pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/conditions/ConditionHandler.h"
#include "features/conditions/ConditionInstaller.h"
#include "features/conditions/Conditions.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/tests/FeatureProjectFixture.h"
#include "game/RegisterTypes.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using features::ConditionHandler;
using game::LevelUnlockCondition;

// Both fields stay raw text, as in a table cell; turning the parameter into a number is left to
// the condition, which is why malformed numbers can be tried too.
LevelUnlockCondition Unlock(const std::string& id, const std::string& param) {
    LevelUnlockCondition record;
    record.ConditionId = id;
    record.ConditionParam = param;
    return record;
}

// The project with the game's tables and the condition module installed after the records.
class ConditionTest : public featuretest::FeatureProjectTest {
protected:
    // The game's types go into the registry before Start, so they are known by the time the
    // project container is started.
    void SetUp() override {
        FeatureProjectTest::SetUp();
        game::RegisterTypes(platform::TypeRegistry::Instance());
        Start();
    }
    void BeforeRecords(platform::di::DiContainer& project) override {
        FeatureProjectTest::BeforeRecords(project);
        // Bound as a ready instance read from the packaged file, so the container has the
        // character table without running a table load.
        project.Bind<game::CharacterBlueprint>().FromInstance(
            featuretest::ReadTable<game::CharacterBlueprint>(featuretest::PackagedTable("Character")));
    }
    void AfterRecords(platform::di::DiContainer& project) override { project.Install<features::ConditionInstaller>(); }

    // What the loading screen reports once both data sets are in; the conditions follow a frame later.
    void DataIsIn() {
        // Both flags are needed before the conditions get registered, and the two frames cover the
        // one-frame delay after that.
        auto state = Get<features::FeatureDataState>();
        state->IsBlueprintLoaded = true;
        state->IsLocalDataLoaded = true;
        platform::FrameLoop::Main().RunFrames(2);
    }
    // The level is selected outright while the ads add up across calls: PlayTo(2, 0, 0) followed
    // by PlayTo(2, 1, 2) leaves three ads watched.
    void PlayTo(int level, int interstitials, int rewarded) {
        Get<features::FeatureLevelDataControllerData>()->SelectLevel(level);
        auto ads = Get<features::FeatureAdsControllerData>();
        for (int i = 0; i < interstitials; ++i) ads->UpdateWatchedInterstitialAds();
        for (int i = 0; i < rewarded; ++i) ads->UpdateWatchedRewardedAds();
    }
};

TEST_F(ConditionTest, EachRecordIsDecidedByTheConditionOfItsId) {
    DataIsIn();
    PlayTo(3, 2, 1);
    auto handler = Get<ConditionHandler>();
    struct Case {
        LevelUnlockCondition record;
        bool met;
        float progress;
    };
    // The player stands at level 3 with 2 + 1 = 3 ads. A target is met when it is reached, so 3
    // passes and 4 fails, and spaces around the number are ignored. Targets of 0 and -2 are met
    // yet report progress 0, so progress cannot stand in for the verdict. Ids are matched by case:
    // "level" is as unknown as "Stars", and an unknown id is not met rather than an error.
    const std::vector<Case> cases = {
        {Unlock("Level", "3"), true, 1},      {Unlock("Level", "4"), false, 0},
        {Unlock("Level", " 2 "), true, 1},    {Unlock("Level", "0"), true, 0},
        {Unlock("Level", "-2"), true, 0},     {Unlock("Ads_reach", "3"), true, 1},
        {Unlock("Ads_reach", "5"), false, 0}, {Unlock("", "whatever"), true, 1},
        {Unlock("Stars", "1"), false, 0},     {Unlock("level", "1"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.ConditionId + " " + c.record.ConditionParam);
        EXPECT_EQ(handler->CheckCondition(c.record), c.met);
        EXPECT_FLOAT_EQ(handler->GetProgress(c.record), c.progress);
    }
    // A malformed number throws instead of counting as not met: "2.5" is not cut down to 2, and
    // 99999999999 does not fit a 32-bit int.
    for (const auto& bad : {Unlock("Level", "abc"), Unlock("Level", "2.5"), Unlock("Ads_reach", ""),
                            Unlock("Ads_reach", "99999999999")}) {
        SCOPED_TRACE(bad.ConditionId + " '" + bad.ConditionParam + "'");
        EXPECT_THROW(handler->CheckCondition(bad), std::invalid_argument);
        EXPECT_THROW(handler->GetProgress(bad), std::invalid_argument);
    }
    // A row is met when every record is; the records after the first one not met are not asked.
    EXPECT_TRUE(handler->CheckConditions(std::vector<LevelUnlockCondition>{}));
    EXPECT_TRUE(handler->CheckConditions(std::vector{Unlock("Level", "2"), Unlock("Ads_reach", "3")}));
    // "abc" would throw if it were asked, so a plain false shows that the check stopped at level
    // 9, which the player at level 3 has not reached.
    EXPECT_FALSE(handler->CheckConditions(std::vector{Unlock("Level", "9"), Unlock("Level", "abc")}));
}

TEST_F(ConditionTest, ALevelOfTheGamesTableUnlocksOnceThePlayerReachesItsConditions) {
    game::LevelBlueprint table;
    // Result makes a failed read throw here, before rows are looked up.
    table.DeserializeFromCsv(featuretest::PackagedTable("Level")).Result();
    auto handler = Get<ConditionHandler>();
    // Captures the handler variable by reference, so after the restart below the same lambda asks
    // the new project's handler.
    auto unlocked = [&](const std::string& level) { return handler->CheckConditions(table.GetDataById(level).Conditions); };
    const auto& third = table.GetDataById("3").Conditions;
    ASSERT_EQ(third.size(), 2u);

    // The handler was made before any condition was registered; until the data is in, a level
    // with conditions stays locked.
    PlayTo(5, 3, 0);
    // Levels 1 and 2 pass with nothing registered, while 3 stays locked although the player
    // already has level 5 and three ads.
    EXPECT_TRUE(unlocked("1"));
    EXPECT_TRUE(unlocked("2"));
    EXPECT_FALSE(unlocked("3"));

    DataIsIn();
    EXPECT_TRUE(unlocked("3"));
    // The stored preferences are wiped before the restart, so the new project does not start from
    // the progress saved above.
    platform::PlayerPrefs::DeleteAll();
    Start();  // a fresh player: level 1, no ads
    // The earlier handler belongs to the previous project, so it has to be resolved again.
    handler = Get<ConditionHandler>();
    DataIsIn();
    EXPECT_TRUE(unlocked("1"));
    EXPECT_FALSE(unlocked("3"));
    EXPECT_FLOAT_EQ(handler->GetProgress(third[0]), 0);
    // Level 2 takes the first condition from progress 0 to 1, but the row needs both of its
    // conditions.
    PlayTo(2, 0, 0);
    EXPECT_FLOAT_EQ(handler->GetProgress(third[0]), 1);
    EXPECT_FALSE(unlocked("3"));  // the ads are not there yet
    PlayTo(2, 1, 2);
    EXPECT_TRUE(unlocked("3"));
    EXPECT_FLOAT_EQ(handler->GetProgress(third[1]), 1);
}

} // namespace
