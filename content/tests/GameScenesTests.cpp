#include <gtest/gtest.h>

#include "StageFixture.h"
#include "content/game/GameScenes.h"
#include "features/states/FeatureStateSignals.h"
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
        content::RegisterGameScenes(AssetSystem::Catalog());
        // The feature signals come with the feature installers, which this fixture does not run.
        auto& project = ProjectContext::Container();
        if (!project.Resolve<di::SignalBus>()->IsDeclared<features::FeatureManuallyChangeStateSignal>())
            project.DeclareSignal<features::FeatureManuallyChangeStateSignal>();
    }
    // Loads the main scene and hands back its container.
    std::shared_ptr<di::DiContainer> LoadMainScene() {
        SceneManager::LoadScene(content::MainSceneName);
        ::ui::SceneDirector::CurrentSceneName = content::MainSceneName;
        Frames(1);
        auto context = SceneContext::FindCurrent();
        EXPECT_TRUE(context);
        return context ? context->Container() : nullptr;
    }
};

TEST_F(GameScenesTest, TheMainSceneStartsAtHome) {
    auto scene = LoadMainScene();
    ASSERT_TRUE(scene);
    auto machine = scene->Resolve<game::GameStateMachine>();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(machine->CurrentFeatureGameState()));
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
