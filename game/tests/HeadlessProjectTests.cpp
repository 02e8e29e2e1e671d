/*
 * Runs the project without a player's screen: it creates the container, loads the design tables
 * and checks the services that come out of it. Tables come from the resource folder or, when
 * resource mode is off, from a server with the packaged files as fallback. The tests cover
 * progress signals, missing files, a server that stalls, rejected rows and the audio wiring. The
 * preference store must be open before a project is created, which the fixture takes care of.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintConfig.h"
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
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"

namespace {

// Holds the project and an optional resource folder. SetUp and TearDown are also called by hand
// between cases inside a test, so both must work repeatedly within one fixture object.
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
        // An in-memory store satisfies the project's need for open preferences and leaves nothing
        // behind on disk.
        platform::PlayerPrefs::OpenInMemory();
    }
    void TearDown() override {
        // The project is disposed while the engine, resources and preferences it uses are still
        // up. It may be null if creating it threw, and the folder is empty for tests that use the
        // default resources.
        if (project) project->Dispose();
        platform::Engine::Reset();
        platform::Resources::Reset();
        platform::PlayerPrefs::Close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // A resource folder of its own holding the shipped kit configuration and the named tables.
    void UseResourcesWith(const std::vector<std::string>& tables, bool withConfig = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-project-XXXXXX").string();
        // mkdtemp writes the final name into the pattern, so the folder can be taken from it once
        // the call has succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::path shipped = std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources";
        std::filesystem::create_directories(dir / "BlueprintData");
        std::filesystem::create_directories(dir / "GameConfigs");
        // Without the configuration its folder still exists but stays empty, so the case tests a
        // missing file and not a missing folder.
        if (withConfig)
            std::filesystem::copy_file(shipped / "GameConfigs/PlinthConfig.json", dir / "GameConfigs/PlinthConfig.json");
        for (auto& table : tables)
            std::filesystem::copy_file(shipped / "BlueprintData" / (table + ".csv"), dir / "BlueprintData" / (table + ".csv"));
        // The root is switched after the files are in place, so lookups from here on see just the
        // copied files.
        platform::Resources::SetRoot(dir);
    }

    std::filesystem::path dir;
    std::shared_ptr<platform::di::DiContainer> project;
};

TEST_F(HeadlessProjectTest, PackagedTablesLoadThroughTheFlow) {
    project = game::CreateHeadlessProject();
    // Guards the counters in both handlers, which may be called from the threads that read the
    // tables.
    std::mutex mutex;
    std::vector<std::pair<int, int>> reads;
    int successes = 0;
    // Stays at -1 if success is not signalled, which no real count can equal.
    int readsAtSuccess = -1;
    auto reading = project->Signals().Subscribe<blueprint::ReadBlueprintProgressSignal>([&](const blueprint::ReadBlueprintProgressSignal& s) {
        std::lock_guard lock(mutex);
        reads.emplace_back(s.CurrentProgress, s.MaxBlueprint);
    });
    auto succeeding = project->Signals().Subscribe<blueprint::LoadBlueprintDataSucceedSignal>([&] {
        std::lock_guard lock(mutex);
        ++successes;
        readsAtSuccess = static_cast<int>(reads.size());
    });

    // Returns when the load is over, so the results below are read without waiting.
    game::LoadDesignTables(*project);

    // Every table is counted, the game's two and the feature template's six: the first raise
    // announces them, one raise per table read follows.
    const int tables = 8;
    std::vector<std::pair<int, int>> expected;
    // Builds the pairs (0, 8), (1, 8) up to (8, 8). That makes nine raises for eight tables, in
    // strict order even if the reads overlap.
    for (int read = 0; read <= tables; ++read) expected.emplace_back(read, tables);
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(successes, 1);
    // Success must come after the ninth progress raise, not between two of them.
    EXPECT_EQ(readsAtSuccess, tables + 1);

    auto characters = project->Resolve<game::CharacterBlueprint>();
    auto levels = project->Resolve<game::LevelBlueprint>();
    EXPECT_EQ(characters, project->Resolve<game::CharacterBlueprint>()) << "one table object for the whole project";
    // An empty level table would let the loop below pass without checking a single character.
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
        // Each case starts from a fresh engine and folder, so files copied for the one before
        // cannot hide what is missing now.
        TearDown();
        SetUp();
        UseResourcesWith(c.tables, c.withConfig);
        platform::ConsoleCapture console;
        // Both steps sit inside the try because the fixture accepts the error from either:
        // creating the project or loading its tables.
        try {
            project = game::CreateHeadlessProject();
            game::LoadDesignTables(*project);
            // Records a failure without throwing, so the catch below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        if (project) project->Dispose();
        // Cleared after disposing, so the next TearDown does not dispose the same project again.
        project.reset();
    }
}

TEST_F(HeadlessProjectTest, TheGameAudioServiceServesTheContractAndTheKitServiceKeepsItsHooks) {
    // The sound manager's state is static and outlives the project. Its start-up step runs before
    // use and again at the end, after this test has changed the volume.
    foundation::SoundManager::RunOnRuntimeInitialized();
    project = game::CreateHeadlessProject();
    auto service = project->Resolve<foundation::IAudioService>();
    // A plain pointer into the service, valid while the shared pointer above is held.
    auto* game = dynamic_cast<game::AudioServiceGroovlin*>(service.get());
    ASSERT_NE(game, nullptr);
    // Exactly one service may answer for the contract; the kit's own must have given way to the
    // game's rather than stand beside it.
    EXPECT_EQ(project->ResolveAll<foundation::IAudioService>().size(), 1u);
    EXPECT_EQ(foundation::AudioService::Instance(), game);
    // Holders in a scene container get the same service.
    auto scene = project->CreateSubContainer();
    EXPECT_EQ(scene->Resolve<foundation::IAudioService>(), service);
    // The kit's service still follows the stored levels once the records are loaded; the game's has
    // no hooks of its own, so the levels are followed once.
    auto initializables = project->ResolveAll<platform::di::IInitializable>();
    // Exactly one, since a second kit service among the hooks would follow the stored levels a
    // second time.
    EXPECT_EQ(std::count_if(initializables.begin(), initializables.end(),
                            [](auto& i) { return dynamic_cast<foundation::AudioService*>(i.get()) != nullptr; }),
              1);
    auto settings = project->Resolve<foundation::SoundSetting>();
    // The signal has to come before the change: following starts once the records count as loaded,
    // and the new value 0.5 then reaches the sound manager.
    project->Signals().Fire(foundation::UserDataLoadedSignal{});
    settings->SoundValue.SetValue(0.5f);
    EXPECT_FLOAT_EQ(foundation::SoundManager::SoundVolume(), 0.5f);

    // The generated clips load by asset key, each named after its key.
    auto clip = project->Resolve<foundation::IGameAssets>()->ForceLoadAsset<platform::AudioClip>("Drum-Beat");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Drum-Beat");
    foundation::SoundManager::RunOnRuntimeInitialized();
}

// A server that accepts and then never answers: the remote steps give up within their limits and
// the packaged tables serve, instead of the whole load being given up on.
TEST_F(HeadlessProjectTest, AStalledTableServerFallsBackToThePackagedTables) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    httplib::Server server;
    // Holds the request until the test releases it. The 20 seconds are an upper bound, so a broken
    // test still ends, and the predicate keeps a stray wake-up from answering early.
    auto stall = [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
        res.set_content("", "text/plain");
    };
    // Lets the system pick a free port, so parallel runs do not collide. The port is known before
    // the server listens, which allows the address to be built first.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    server.Get("/stalled/info", stall);
    // Answers the information request properly and points to the stalling archive, so this path
    // tests the download limit while the other tests the fetch limit.
    server.Get("/archive/info", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"data":{"blueprint":{"Version":"1","Hash":"00","Url":")" + base + R"(/stalled.zip"}}})",
                        "application/json");
    });
    server.Get("/stalled.zip", stall);
    std::thread serving([&] { server.listen_after_bind(); });
    // Stopping a server that has not started listening yet leaves its loop running for good.
    while (!server.is_running()) std::this_thread::yield();

    for (const char* info : {"/stalled/info", "/archive/info"}) {
        SCOPED_TRACE(info);
        TearDown();
        SetUp();
        UseResourcesWith({"Character", "Level"});
        project = game::CreateHeadlessProject();
        auto config = project->Resolve<blueprint::BlueprintConfig>();
        // Turning resource mode off makes the load try the server first. The configuration is
        // changed between creating the project and loading, since the load is what reads it.
        config->isResourceMode = false;
        config->persistentDataPath = dir.string();
        config->fetchBlueprintUri = base + info;
        // Both limits are 0.3, so even one after the other they stay well under the allowance of 5
        // given to the load, and the 20-second stall lies far beyond it.
        config->fetchTimeoutSeconds = 0.3;
        config->downloadTimeoutSeconds = 0.3;
        platform::ConsoleCapture console;
        // A reading allowance far below the server's stall: only the remote limits can end it.
        ASSERT_NO_THROW(game::LoadDesignTables(*project, 5));
        EXPECT_TRUE(console.Contains("[BlueprintReader] Unable to get the remote blueprint, continue load from resource"));
        // Filled tables prove the fallback really read the packaged files and did not just end
        // without an error.
        EXPECT_FALSE(project->Resolve<game::LevelBlueprint>()->empty());
        EXPECT_FALSE(project->Resolve<game::CharacterBlueprint>()->empty());
    }
    {
        // Release comes first, then the wake-up, then stop and join. Handlers still stalled would
        // otherwise hold up the shutdown until their 20 seconds ran out.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    server.stop();
    serving.join();
}

// A beat that is not a positive number of seconds never restarts a second character: the table
// rejects that level by name and column, and keeps the others.
TEST_F(HeadlessProjectTest, ALevelWithoutAPositiveBeatTimeIsRejected) {
    // Uses the header and the first two shipped rows: the first stays good, the second has its
    // beat replaced.
    std::ifstream in(std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources/BlueprintData/Level.csv");
    std::string header, first, second;
    ASSERT_TRUE(std::getline(in, header) && std::getline(in, first) && std::getline(in, second));
    // The commas on both sides make the search match a whole field and not part of a longer number
    // such as 14.0.
    const std::string beat = ",4.0,";
    ASSERT_NE(second.find(beat), std::string::npos);
    std::string id = second.substr(0, second.find(','));
    // Zero and -1.5 fail a plain comparison, but NaN compares false with everything and Infinity
    // is greater than zero, so those two need a check of their own.
    for (const char* bad : {"0", "-1.5", "NaN", "Infinity"}) {
        SCOPED_TRACE(bad);
        // A new copy for each value, because the replacement removes the very text the search
        // looks for.
        std::string row = second;
        row.replace(row.find(beat), beat.size(), std::string(",") + bad + ",");
        game::LevelBlueprint levels;
        // The read reports a fault and still fills the table: the bad row is left out and the good
        // one is kept, as the size of 1 below shows.
        auto read = levels.DeserializeFromCsv(header + "\n" + first + "\n" + row + "\n");
        ASSERT_TRUE(read.IsFaulted());
        try {
            read.Result();
        } catch (const std::exception& e) {
            // The message must name both the level and the column, so that a designer can find the
            // cell.
            std::string what = e.what();
            EXPECT_NE(what.find("level " + id), std::string::npos) << what;
            EXPECT_NE(what.find("BeatTime"), std::string::npos) << what;
        }
        ASSERT_EQ(levels.size(), 1u) << "the level with a good beat stays";
        EXPECT_EQ(levels.count(id), 0u);
        EXPECT_EQ(levels.begin()->second.BeatTime, 4.0f);
        EXPECT_FALSE(levels.begin()->second.SoundTrackLogicMode.empty()) << "whole, not moved from";
    }
}

TEST_F(HeadlessProjectTest, NeedsTheOpenPreferenceStore) {
    // Undoes the opening done in SetUp. The creation throws before a project is assigned, so
    // TearDown has none to dispose.
    platform::PlayerPrefs::Close();
    EXPECT_THROW(game::CreateHeadlessProject(), std::runtime_error);
}

} // namespace
