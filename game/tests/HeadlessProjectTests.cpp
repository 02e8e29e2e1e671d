#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "features/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "game/RegisterTypes.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/project/HeadlessProject.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"

namespace {

class HeadlessProjectTest : public ::testing::Test {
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
        platform::PlayerPrefs::OpenInMemory();
    }
    void TearDown() override {
        if (project) project->Dispose();
        platform::Engine::Reset();
        platform::Resources::Reset();
        platform::PlayerPrefs::Close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // A resource folder of its own holding the shipped kit configuration and the named tables.
    void UseResourcesWith(const std::vector<std::string>& tables, bool withConfig = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-project-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::path shipped = std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources";
        std::filesystem::create_directories(dir / "BlueprintData");
        std::filesystem::create_directories(dir / "GameConfigs");
        if (withConfig)
            std::filesystem::copy_file(shipped / "GameConfigs/PlinthConfig.json", dir / "GameConfigs/PlinthConfig.json");
        for (auto& table : tables)
            std::filesystem::copy_file(shipped / "BlueprintData" / (table + ".csv"), dir / "BlueprintData" / (table + ".csv"));
        platform::Resources::SetRoot(dir);
    }

    std::filesystem::path dir;
    std::shared_ptr<platform::di::DiContainer> project;
};

TEST_F(HeadlessProjectTest, PackagedTablesLoadThroughTheFlow) {
    project = game::CreateHeadlessProject();
    std::mutex mutex;
    std::vector<std::pair<int, int>> reads;
    int successes = 0;
    int readsAtSuccess = -1;
    project->Signals().Subscribe<blueprint::ReadBlueprintProgressSignal>([&](const blueprint::ReadBlueprintProgressSignal& s) {
        std::lock_guard lock(mutex);
        reads.emplace_back(s.CurrentProgress, s.MaxBlueprint);
    });
    project->Signals().Subscribe<blueprint::LoadBlueprintDataSucceedSignal>([&] {
        std::lock_guard lock(mutex);
        ++successes;
        readsAtSuccess = static_cast<int>(reads.size());
    });

    game::LoadDesignTables(*project);

    // Every table is counted, the game's two and the feature template's six: the first raise
    // announces them, one raise per table read follows.
    const int tables = 8;
    std::vector<std::pair<int, int>> expected;
    for (int read = 0; read <= tables; ++read) expected.emplace_back(read, tables);
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(readsAtSuccess, tables + 1);

    auto characters = project->Resolve<game::CharacterBlueprint>();
    auto levels = project->Resolve<game::LevelBlueprint>();
    EXPECT_EQ(characters, project->Resolve<game::CharacterBlueprint>()) << "one table object for the whole project";
    ASSERT_FALSE(levels->empty());
    ASSERT_FALSE(characters->empty());
    // Every level's characters are rows of the character table that was read.
    for (auto& [id, level] : *levels)
        for (auto& character : level.Character) EXPECT_EQ(characters->count(character), 1u) << "level " << id << ": " << character;
}

TEST_F(HeadlessProjectTest, ErrorsNameWhatIsMissing) {
    struct Case {
        const char* name;
        std::vector<std::string> tables;
        bool withConfig;
        std::string message;
    };
    std::vector<Case> cases{
        {"no kit configuration", {"Character", "Level"}, false, "Resource not found: GameConfigs/PlinthConfig"},
        {"no level table", {"Character"}, true, "Missing design table BlueprintData/Level"},
        {"no character table", {"Level"}, true, "Missing design table BlueprintData/Character"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseResourcesWith(c.tables, c.withConfig);
        platform::ConsoleCapture console;
        try {
            project = game::CreateHeadlessProject();
            game::LoadDesignTables(*project);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        if (project) project->Dispose();
        project.reset();
    }
}

TEST_F(HeadlessProjectTest, TheGameAudioServiceServesTheContractAndTheKitServiceKeepsItsHooks) {
    foundation::SoundManager::RunOnRuntimeInitialized();
    project = game::CreateHeadlessProject();
    auto service = project->Resolve<foundation::IAudioService>();
    auto* game = dynamic_cast<game::AudioServiceGroovlin*>(service.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(project->ResolveAll<foundation::IAudioService>().size(), 1u);
    EXPECT_EQ(foundation::AudioService::Instance(), game);
    // Holders in a scene container get the same service.
    auto scene = project->CreateSubContainer();
    EXPECT_EQ(scene->Resolve<foundation::IAudioService>(), service);
    // The kit's service still follows the stored levels once the records are loaded; the game's has
    // no hooks of its own, so the levels are followed once.
    auto initializables = project->ResolveAll<platform::di::IInitializable>();
    EXPECT_EQ(std::count_if(initializables.begin(), initializables.end(),
                            [](auto& i) { return dynamic_cast<foundation::AudioService*>(i.get()) != nullptr; }),
              1);
    auto settings = project->Resolve<foundation::SoundSetting>();
    project->Signals().Fire(foundation::UserDataLoadedSignal{});
    settings->SoundValue.SetValue(0.5f);
    EXPECT_FLOAT_EQ(foundation::SoundManager::SoundVolume(), 0.5f);

    // The generated clips load by asset key, each named after its key.
    auto clip = project->Resolve<foundation::IGameAssets>()->ForceLoadAsset<platform::AudioClip>("Drum-Beat");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Drum-Beat");
    foundation::SoundManager::RunOnRuntimeInitialized();
}

TEST_F(HeadlessProjectTest, NeedsTheOpenPreferenceStore) {
    platform::PlayerPrefs::Close();
    EXPECT_THROW(game::CreateHeadlessProject(), std::runtime_error);
}

} // namespace
