#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "features/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "game/RegisterTypes.h"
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

    // Both tables are counted: the first raise announces them, one raise per table read follows.
    std::vector<std::pair<int, int>> expected{{0, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(readsAtSuccess, 3);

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

TEST_F(HeadlessProjectTest, NeedsTheOpenPreferenceStore) {
    platform::PlayerPrefs::Close();
    EXPECT_THROW(game::CreateHeadlessProject(), std::runtime_error);
}

} // namespace
