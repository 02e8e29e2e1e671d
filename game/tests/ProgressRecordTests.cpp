/*
 * Tests which characters the progress record reports as unlocked, when it is saved and when the
 * rate popup is due. A test calls Install to start a container around a character table, then
 * LoadEverything to bring the data in, and asks the controller that Progress resolves. Stored
 * state goes through PlayerPrefs, so a test can seed a record before Install or read the saved
 * text after a change. The popup test builds its controller directly from its parts instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "blueprint/RegisterTypes.h"
#include "blueprint/converters/ConversionErrors.h"
#include "features/RegisterTypes.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "features/tests/FeatureProjectFixture.h"
#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "game/RegisterTypes.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/creative/GameCreative.h"
#include "game/progress/GameProgressDataController.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using game::GameProgressDataController;
using platform::PlayerPrefs;

// drummer starts unlocked, bells and singer locked.
const char* const Characters =
    "CharacterId,AssetPath,ButtonIconPath,AnimationName,CharacterSoundPath,Lock\n"
    "drummer,cat,Icons/drummer,sing-drum,Drum-Beat,false\n"
    "bells,owl,Icons/bells,sing-bells,Melody-Bell,true\n"
    "singer,fox,Icons/singer,sing-voice,Voice-Ooh,true\n";

class ProgressRecordTest : public featuretest::FeatureProjectTest {
protected:
    // The game's types go into the shared registry after the base fixture's own setup and before a
    // test starts a container.
    void SetUp() override {
        FeatureProjectTest::SetUp();
        game::RegisterTypes(platform::TypeRegistry::Instance());
    }

    // Without an argument this is the three-character table above; a test that needs newer data
    // passes a longer text.
    static std::shared_ptr<game::CharacterBlueprint> Table(const std::string& csv = Characters) {
        return featuretest::ReadTable<game::CharacterBlueprint>(csv);
    }

    // The project container up to the records; the loads are run by the test.
    void Install(std::shared_ptr<game::CharacterBlueprint> characterTable = Table()) {
        // Set before Start, because BeforeRecords binds whatever this member holds at that moment.
        characters = std::move(characterTable);
        Start(false);
    }
    // Adds the table to the base fixture's bindings, so the records find a character table when
    // they are built.
    void BeforeRecords(platform::di::DiContainer& project) override {
        FeatureProjectTest::BeforeRecords(project);
        project.Bind<game::CharacterBlueprint>().FromInstance(characters);
    }
    // The loading screen's part: player data and tables in, then one frame.
    void LoadEverything() {
        // The two flags are raised by hand in place of real loads. The frame after them lets the
        // code that waits for the data run, so the records are settled when this returns.
        LoadPlayerData();
        auto state = container->Resolve<features::FeatureDataState>();
        state->IsLocalDataLoaded = true;
        state->IsBlueprintLoaded = true;
        platform::FrameLoop::Main().RunFrames(1);
    }
    // Resolved on every call and not kept, so after a second Install a test talks to the
    // controller of the new run.
    std::shared_ptr<GameProgressDataController> Progress() { return container->Resolve<GameProgressDataController>(); }

    // Null until Install fills it.
    std::shared_ptr<game::CharacterBlueprint> characters;
};

// The Lock column is the reverse of the unlock state: drummer has Lock false and reads as
// unlocked, while bells and singer have Lock true and read as locked.
TEST_F(ProgressRecordTest, AFirstRunSetsEveryCharacterToItsTableDefaultOnceTheDataIsIn) {
    Install();
    // Asked before the loads: a default entry, replaced by the loaded record and then set again.
    EXPECT_FALSE(Progress()->IsCharacterUnlocked("bells"));
    LoadEverything();
    EXPECT_TRUE(Progress()->IsCharacterUnlocked("drummer"));
    EXPECT_FALSE(Progress()->IsCharacterUnlocked("bells"));
    EXPECT_FALSE(Progress()->IsCharacterUnlocked("singer"));
    // An id the table lacks is an error; it does not read as merely locked.
    EXPECT_THROW(Progress()->IsCharacterUnlocked("nobody"), blueprint::InvalidDataError);
}

TEST_F(ProgressRecordTest, StoredUnlocksStayAndNewCharactersGetTheirDefault) {
    // Seeded before Install so that the load finds it. Both values are the opposite of the table
    // defaults (drummer false against Lock false, bells true against Lock true), so the checks can
    // tell a stored value from a default.
    PlayerPrefs::SetString("LD-GameProgressData", R"({"characterUnlockStatus":{"drummer":false,"bells":true}})");
    // A newer table unlocks the drummer by default and adds a locked character.
    Install(Table(std::string(Characters) + "caller,bat,Icons/caller,sing-voice,Voice-Aah,true\n"));
    LoadEverything();
    EXPECT_FALSE(Progress()->IsCharacterUnlocked("drummer"));
    EXPECT_TRUE(Progress()->IsCharacterUnlocked("bells"));
    EXPECT_FALSE(Progress()->IsCharacterUnlocked("caller"));
}

TEST_F(ProgressRecordTest, AnUnlockIsSavedAtOnceWithEveryRecord) {
    Install();
    LoadEverything();
    Progress()->UnlockCharacter("singer");
    // No pause or quit needed: the unlock is in the store straight away.
    EXPECT_NE(PlayerPrefs::GetString("LD-GameProgressData").find(R"("singer":true)"), std::string::npos);
    // Nothing in this test touches the level record, so its key shows that an unlock writes the
    // other records too.
    EXPECT_TRUE(PlayerPrefs::HasKey("LD-FeatureUserLevelData"));

    // A second container over the same PlayerPrefs plays the next run: the singer's unlock must
    // come back from the store, since the table still locks it.
    Install();
    LoadEverything();
    EXPECT_TRUE(Progress()->IsCharacterUnlocked("singer"));
    EXPECT_FALSE(Progress()->IsCharacterUnlocked("bells"));
}

TEST_F(ProgressRecordTest, TheRatePopupIsDueAfterTwoBackExitsSinceItWasLastOffered) {
    GameProgressDataController progress(std::make_shared<game::GameProgressData>(), Table(),
                                        std::make_shared<features::FeatureDataState>(),
                                        std::make_shared<foundation::HandleLocalUserDataServices>(
                                            std::make_shared<foundation::LogService>()));
    // Runs the check before reading its result, so each call judges the counts as they stand now.
    auto due = [&] {
        progress.CheckIsRatePopup();
        return progress.GetIsRatePopup();
    };
    EXPECT_FALSE(due());
    progress.AddCountRate();
    EXPECT_FALSE(due());
    progress.AddCountRate();
    EXPECT_TRUE(due());
    // Offering the popup starts the wait again: it was due at two exits, is not due at three, and
    // is due again at four.
    progress.AddCountPopupRate();
    EXPECT_FALSE(due());
    progress.AddCountRate();
    EXPECT_FALSE(due());
    progress.AddCountRate();
    EXPECT_TRUE(due());
    // Five more exits go well past the two that are needed, so only the refusal can keep the popup
    // away.
    progress.NeverPopupRate();
    for (int i = 0; i < 5; ++i) progress.AddCountRate();
    EXPECT_FALSE(due());
}

TEST_F(ProgressRecordTest, ACreativeBuildUnlocksEveryCharacterOnceTheDataIsInOnEveryRun) {
    // A stored record that keeps two characters locked, as a run before the creative build left it.
    PlayerPrefs::SetString("LD-GameProgressData", R"({"characterUnlockStatus":{"drummer":true,"bells":false,"singer":false}})");
    Install();
    auto creative = container->Instantiate<game::GameCreative>();
    creative->Initialize();
    // Three frames with the data flags still down would expose an unlock that does not wait for
    // them.
    platform::FrameLoop::Main().RunFrames(3);
    // Nothing is unlocked before the data is in.
    EXPECT_EQ(PlayerPrefs::GetString("LD-GameProgressData").find(R"("bells":true)"), std::string::npos);
    LoadEverything();
    creative.reset();  // the wait holds what it needs
    platform::FrameLoop::Main().RunFrames(1);
    for (const char* id : {"drummer", "bells", "singer"}) EXPECT_TRUE(Progress()->IsCharacterUnlocked(id)) << id;
    // The unlocks must reach the store as well as memory, with no pause or quit in between.
    EXPECT_NE(PlayerPrefs::GetString("LD-GameProgressData").find(R"("singer":true)"), std::string::npos);
}

} // namespace
