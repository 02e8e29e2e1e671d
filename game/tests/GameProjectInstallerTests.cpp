#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "blueprint/RegisterTypes.h"
#include "features/RegisterTypes.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "foundation/RegisterTypes.h"
#include "foundation/audio/AudioService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "game/RegisterTypes.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/project/GameInstallers.h"
#include "game/state/GameDataState.h"
#include "platform/RegisterTypes.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/ui/EventSystem.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

class GameProjectInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        blueprint::RegisterTypes(registry);
        features::RegisterTypes(registry);
        game::RegisterTypes(registry);
        platform::Engine::Reset();
        platform::Resources::Reset();
        platform::Resources::SetRoot(std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources");
        platform::Resources::RegisterTemplate(game::EventSystemResourcePath,
                                              [](platform::GameObject& root) { root.AddComponent<platform::ui::EventSystem>(); });
        platform::PlayerPrefs::OpenInMemory();
        project = platform::di::DiContainer::Create();
        // What the feature installers add to the project, as far as the game's own bindings need it.
        project->Bind<features::FeatureDataState>().AsCached();
        project->Install<game::GameProjectInstaller>();
        project->Install<features::FeatureLocalDataInstaller>();
        project->Start();
    }
    void TearDown() override {
        // What waits for the loaded data ends on the next frame.
        if (project) {
            auto data = project->Resolve<features::FeatureDataState>();
            data->IsLocalDataLoaded = data->IsBlueprintLoaded = true;
            platform::FrameLoop::Main().RunFrame();
            project->Dispose();
        }
        project.reset();
        platform::Engine::Reset();
        platform::Resources::Reset();
        platform::PlayerPrefs::Close();
    }

    std::shared_ptr<platform::di::DiContainer> project;
};

TEST_F(GameProjectInstallerTest, TheGameServesSoundEverywhereAndTheKitKeepsItsHooks) {
    auto audio = project->Resolve<foundation::IAudioService>();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::AudioServiceGroovlin>(audio));
    auto scene = project->CreateSubContainer();
    scene->Start();
    EXPECT_EQ(scene->Resolve<foundation::IAudioService>(), audio);
    // The kit's own service still answers for its initialise hook, so it follows the stored volumes.
    auto hooks = project->ResolveAll<platform::di::IInitializable>();
    EXPECT_TRUE(std::any_of(hooks.begin(), hooks.end(), [](const auto& h) { return std::dynamic_pointer_cast<foundation::AudioService>(h) != nullptr; }));
    EXPECT_FALSE(std::any_of(hooks.begin(), hooks.end(), [](const auto& h) { return std::dynamic_pointer_cast<game::AudioServiceGroovlin>(h) != nullptr; }));
    EXPECT_EQ(project->Resolve<game::GameDataState>(), scene->Resolve<game::GameDataState>());
    scene->Dispose();
}

TEST_F(GameProjectInstallerTest, TheScreenManagersObjectIsOffAndTheEventSystemComesFromItsTemplate) {
    auto manager = project->Resolve<ui::ScreenManager>();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->gameObject().activeSelf());
    auto events = project->Resolve<platform::ui::EventSystem>();
    ASSERT_TRUE(events);
    EXPECT_EQ(platform::ui::EventSystem::current(), events.get());
}

} // namespace
