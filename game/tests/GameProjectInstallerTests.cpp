// The game's project installer over the whole kit and feature template, as the player's project
// context runs it: what the game adds and replaces in the project container.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "features/tests/FeatureProjectFixture.h"
#include "foundation/audio/AudioService.h"
#include "game/RegisterTypes.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/project/GameInstallers.h"
#include "game/stage/GameStageServices.h"
#include "game/state/GameDataState.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/ui/EventSystem.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

// Runs the real project installer in a container of its own, with a temporary folder for
// persistent data. The engine, asset and resource state is shared by the whole process, so it is
// reset around the test.
class GameProjectInstallerTest : public featuretest::FeatureProjectTest {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        // Every layer in the player's order, before the feature fixture registers its own.
        game::RegisterTypesOfAllLayers(platform::TypeRegistry::Instance());
        FeatureProjectTest::SetUp();
        platform::Resources::RegisterTemplate(game::EventSystemResourcePath,
                                              [](platform::GameObject& root) { root.AddComponent<platform::ui::EventSystem>(); });
        // mkdtemp replaces the six X characters in place, which is why it gets a writable buffer
        // and why the folder name is read from the pattern afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "game-project-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataFolder = pattern;
        // Set before the container is created, so services that ask for the path while starting
        // find the temporary folder.
        platform::Application::SetPersistentDataPath(dataFolder);
        container = platform::di::DiContainer::Create();
        container->Install<game::GameProjectInstaller>();
        container->Start();
    }
    void TearDown() override {
        // What waits for the loaded data ends on the next frame.
        if (container) {
            // Setting both flags lets the waiting work finish in the two frames while the
            // container still exists; disposing first would leave it waiting on a container that
            // is gone.
            auto data = container->Resolve<features::FeatureDataState>();
            data->IsLocalDataLoaded = data->IsBlueprintLoaded = true;
            platform::FrameLoop::Main().RunFrames(2);
            container->Dispose();
        }
        // The last reference is dropped before the engine is reset, and the folder is removed
        // after everything else has been torn down.
        container.reset();
        platform::Engine::Reset();
        FeatureProjectTest::TearDown();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::Resources::Reset();
        std::filesystem::remove_all(dataFolder);
    }

    std::filesystem::path dataFolder;
};

TEST_F(GameProjectInstallerTest, TheGameServesSoundEverywhereAndTheKitKeepsItsHooks) {
    auto audio = container->Resolve<foundation::IAudioService>();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::AudioServiceGroovlin>(audio));
    // A scene container has to hand out the project's own service object, not a second one.
    auto scene = container->CreateSubContainer();
    scene->Start();
    EXPECT_EQ(scene->Resolve<foundation::IAudioService>(), audio);
    // The kit's own service still answers for its initialise hook, so it follows the stored volumes.
    auto hooks = container->ResolveAll<platform::di::IInitializable>();
    EXPECT_TRUE(std::any_of(hooks.begin(), hooks.end(), [](const auto& h) { return std::dynamic_pointer_cast<foundation::AudioService>(h) != nullptr; }));
    // The hook found above must come from the kit's service; the game's service must not be
    // registered for initialising as well.
    EXPECT_FALSE(std::any_of(hooks.begin(), hooks.end(), [](const auto& h) { return std::dynamic_pointer_cast<game::AudioServiceGroovlin>(h) != nullptr; }));
    // Scene and project share one game state object, so what one side writes the other side reads.
    EXPECT_EQ(container->Resolve<game::GameDataState>(), scene->Resolve<game::GameDataState>());
    scene->Dispose();
}

// The casts test the concrete classes, because resolving the interfaces alone would succeed with
// other implementations too.
TEST_F(GameProjectInstallerTest, TheStagesContractsAreAnsweredByTheFeatureTemplate) {
    EXPECT_TRUE(std::dynamic_pointer_cast<game::FeatureGameAdsServices>(container->Resolve<game::IGameAdsServices>()));
    EXPECT_TRUE(std::dynamic_pointer_cast<game::FeatureGameTimeMarks>(container->Resolve<game::IGameTimeMarks>()));
}

// The screen manager is resolved although its object is inactive. The event system must be the
// same object that the engine reports as current, which rules out a second one made just for the
// container.
TEST_F(GameProjectInstallerTest, TheScreenManagersObjectIsOffAndTheEventSystemComesFromItsTemplate) {
    auto manager = container->Resolve<ui::ScreenManager>();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->gameObject().activeSelf());
    auto events = container->Resolve<platform::ui::EventSystem>();
    ASSERT_TRUE(events);
    EXPECT_EQ(platform::ui::EventSystem::current(), events.get());
}

} // namespace
