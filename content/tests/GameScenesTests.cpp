/*
 * Loads the main scene on top of the stage fixture's project and checks what its container binds
 * and which state the game starts in. The fixture first puts into the project container the pieces
 * the scene's bindings need, then each test obtains a container from the shared loading helper and
 * resolves services from it. The tests cover the start at home, the scene's own services beside
 * the project's, and a second load that disposes the first container and builds new objects.
 */
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "content/game/GameScenes.h"
#include "features/conditions/ConditionHandler.h"
#include "features/states/FeatureStateSignals.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/menu/MainMenuPresenter.h"
#include "game/controller/GameController.h"
#include "game/internet/CheckInternetService.h"
#include "game/progress/GameProgressDataController.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/gamestates/GameStartSignal.h"
#include "game/gamestates/GameStateMachine.h"
#include "game/gamestates/GameStates.h"
#include "platform/context/SceneContext.h"
#include "platform/engine/SceneManager.h"

namespace {

using namespace platform;

class GameScenesTest : public stagetest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        content::RegisterGameContent(AssetSystem::Catalog());
        // What the feature installers and the loading would leave in the project, which this
        // fixture does not run: the state signal, the level table and the unlock conditions.
        auto& project = ProjectContext::Container();
        // The check keeps this from declaring the signal a second time when an earlier set-up step
        // has already done so.
        if (!project.Resolve<di::SignalBus>()->IsDeclared<features::FeatureManuallyChangeStateSignal>())
            project.DeclareSignal<features::FeatureManuallyChangeStateSignal>();
        auto levels = std::make_shared<game::LevelBlueprint>();
        levels->DeserializeFromCsv(Resources::LoadText("BlueprintData/Level")->text).Result();
        project.Bind<game::LevelBlueprint>().FromInstance(levels);
        project.Bind<features::ConditionHandler>().FromInstance(
            std::make_shared<features::ConditionHandler>(std::vector<std::shared_ptr<features::ICondition>>{}));
    }
    // At the stage fixture's step of 1/60 s, 90 frames are 1.5 s, enough for a one-second guard.
    // They run before the base tear-down, while the scene still stands.
    void TearDown() override {
        // The carousel's transitions keep a guard waiting a second past their end; a reset drops a
        // waiting coroutine without freeing it, so the guards are let run out first.
        FrameLoop::Main().RunFrames(90);
        StageTest::TearDown();
    }
    // Loads the main scene and hands back its container.
    std::shared_ptr<di::DiContainer> LoadMainScene() {
        SceneManager::LoadScene(content::MainSceneName);
        ::ui::SceneDirector::CurrentSceneName = content::MainSceneName;
        Frames(1);
        auto context = SceneContext::FindCurrent();
        // An ASSERT macro needs a function that returns void, so a missing context is recorded as
        // a failure and null goes back; the caller asserts on it before any Resolve.
        EXPECT_TRUE(context);
        return context ? context->Container() : nullptr;
    }
};

TEST_F(GameScenesTest, TheMainSceneStartsAtHomeWithTheCarouselStandingInIt) {
    auto scene = LoadMainScene();
    ASSERT_TRUE(scene);
    auto carousel = scene->Resolve<game::MainMenuPresenter>();
    // The limit of 120 frames is 2 s of game time; reaching it does not fail by itself, so the
    // status is checked again below.
    FrameLoop::Main().RunUntil([&] { return carousel->ScreenStatus() == ::ui::ScreenStatus::Opened; }, 120);
    EXPECT_EQ(carousel->ScreenStatus(), ::ui::ScreenStatus::Opened);
    auto machine = scene->Resolve<game::GameStateMachine>();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(machine->CurrentFeatureGameState()));
    // The start signal arriving while the game is already at home must not move it to another
    // state.
    scene->Resolve<di::SignalBus>()->Fire(game::GameStartSignal{});
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(machine->CurrentFeatureGameState()));
}

TEST_F(GameScenesTest, TheMainSceneHasItsOwnServices) {
    auto scene = LoadMainScene();
    ASSERT_TRUE(scene);
    // Inside the scene its own progress controller serves; the project keeps the other one.
    EXPECT_NE(scene->Resolve<game::GameProgressDataController>(), progress);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::AudioServiceGroovlin>(scene->Resolve<foundation::IAudioService>()));
}

TEST_F(GameScenesTest, AReloadMakesEverySceneBindingAnew) {
    auto first = LoadMainScene();
    ASSERT_TRUE(first);
    // Holding the first scene's objects keeps their memory in use, so a new object cannot get an
    // old address and the pointer comparisons below stay meaningful.
    auto machine = first->Resolve<game::GameStateMachine>();
    auto controller = first->Resolve<game::GameController>();
    auto watchdog = first->Resolve<game::CheckInternetService>();
    auto skins = first->Resolve<game::SkeletonSkinService>();
    auto sceneProgress = first->Resolve<game::GameProgressDataController>();
    auto second = LoadMainScene();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->IsDisposed());
    EXPECT_NE(second->Resolve<game::GameStateMachine>(), machine);
    EXPECT_NE(second->Resolve<game::GameController>(), controller);
    EXPECT_NE(second->Resolve<game::CheckInternetService>(), watchdog);
    EXPECT_NE(second->Resolve<game::SkeletonSkinService>(), skins);
    EXPECT_NE(second->Resolve<game::GameProgressDataController>(), sceneProgress);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(second->Resolve<game::GameStateMachine>()->CurrentFeatureGameState()));
}

} // namespace
