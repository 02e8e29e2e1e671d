/*
 * Runs the blueprint load in resource mode through the fixture's Load() and compares what it
 * leaves behind: the signals noted in reads, loadProgress, events and successes, the captured
 * console text, and the rows of the resolved tables. Resource files have to be written before the
 * load, and the console capture has to exist before it, or its lines are missed. The last two
 * tests use no fixture; they check the configuration's own addresses and the shipped asset, and so
 * deal with the process-wide application paths and resources themselves.
 */
#include <algorithm>
#include <set>

#include "FlowFixture.h"

using namespace flowtest;
using platform::ConsoleCapture;
using platform::LogType;

namespace {

// An absent text gives texts.size(), so "found" is tested by comparing the result with the size.
// When a text occurs twice, the first position counts.
size_t IndexOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

} // namespace

class FlowLoad : public FlowFixture {};

TEST_F(FlowLoad, ResourceModeReadsEveryTableWithProgressThenOneSuccess) {
    WriteAllResources();
    ConsoleCapture console;
    // Taken right before the load, so that the difference afterwards counts just the threads the
    // load brought in.
    const int threadsBefore = ProcessThreadCount();
    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    const int threadsStarted = ProcessThreadCount() - threadsBefore;

    // The whole list is compared, so one extra warning of another kind fails the test too.
    EXPECT_EQ(console.Texts(LogType::Warning), std::vector<std::string>{NoArchiveWarning()});
    auto infos = console.Texts(LogType::Info);
    // This has to hold first: an absent closing line would have the index infos.size(), and the
    // order test below could then pass without it.
    ASSERT_LT(IndexOf(infos, "[BlueprintReader] All blueprint are loaded"), infos.size());
    EXPECT_LT(IndexOf(infos, "[BlueprintReader] Start loading"), IndexOf(infos, "[BlueprintReader] All blueprint are loaded"));
    EXPECT_TRUE(console.Texts(LogType::Exception).empty());

    // With nothing to download there are no steps in between; the load progress is a single jump
    // to 1.
    EXPECT_EQ(loadProgress, std::vector<float>{1.0f});
    // The server table is counted but never read, so the reading ends at 3 of 4.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0].current, 0);
    EXPECT_TRUE(reads[0].onMainThread);
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].max, TableCount);
        EXPECT_EQ(reads[i].current, static_cast<int>(i));
        // The cast comes before the division, so the steps are 0, 0.25, 0.5 and 0.75 instead of
        // whole numbers rounded down to 0.
        EXPECT_FLOAT_EQ(reads[i].percent, static_cast<float>(i) / TableCount);
        if (i > 0) {
            EXPECT_FALSE(reads[i].onMainThread) << "table " << i << " is read on the thread pool";
        }
    }
    EXPECT_EQ(events.front(), "load");
    EXPECT_EQ(events.back(), "success");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(readsAtSuccess, 4);
    EXPECT_TRUE(successOnMainThread);
    // The tables' hops between the main thread and the reading threads start no extra thread: the
    // reading threads are all the load started, and no more than there are tables.
    EXPECT_GE(Manager()->ReadingThreadCount(), 1);
    EXPECT_LE(Manager()->ReadingThreadCount(), TableCount);
    EXPECT_EQ(threadsStarted, Manager()->ReadingThreadCount());

    // In resource mode a table not marked as packaged still comes from the resources.
    auto characters = Table<CharacterBlueprint>();
    ASSERT_EQ(characters->size(), 2u);
    EXPECT_EQ(characters->GetDataById("c2").Power, 5);
    EXPECT_EQ(Table<LevelBlueprint>()->GetDataById(2).Title, "Harbour");
    EXPECT_EQ(Table<ShopBlueprint>()->GetDataById("sword").Price, 10);
    // The table that is never read still resolves; it is empty, not null.
    EXPECT_EQ(Table<ServerBlueprint>()->size(), 0u);
}

TEST_F(FlowLoad, TablesThatFailToReadAreLoggedOnceAndTheOthersStillLoad) {
    struct Case {
        std::set<std::string> failing;
    };
    // The second case has two broken tables and still expects one exception entry, so failures are
    // gathered and not logged table by table.
    const std::vector<Case> cases = {{{"Character"}}, {{"Character", "Level"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing.size());
        WriteAllResources();
        // "strong" stands in the numeric Power column, and below "first" stands in the numeric
        // Level column, so both files exist but can't be converted.
        if (c.failing.count("Character")) WriteResource("Character", "Id,Name,Power\nc1,Ann,strong\n");
        if (c.failing.count("Level")) WriteResource("Level", "Level,Title\nfirst,Meadow\n");
        // Each round needs its own container and manager, and the fixture's records add up over
        // loads. Without this reset the second round would see the rows and counts of the first.
        if (container) container->Dispose();
        container.reset();
        reads.clear();
        successes = 0;
        events.clear();
        // Comes after the old container is gone and before the next load, which has to see the
        // rewritten files.
        platform::Resources::UnloadUnusedAssets();

        ConsoleCapture console;
        auto task = Load();
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        auto exceptions = console.Texts(LogType::Exception);
        EXPECT_EQ(exceptions.size(), 1u);
        // The failure is written once every table task has ended, before the closing line.
        auto entries = console.Entries();
        auto failure = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.type == LogType::Exception; });
        auto closing = std::find_if(entries.begin(), entries.end(),
                                    [](auto& e) { return e.text == "[BlueprintReader] All blueprint are loaded"; });
        // Both iterators point into the same vector, so comparing them compares log order. Without
        // an exception entry, failure would be the end and the check would fail.
        EXPECT_LT(failure, closing);
        // One opening report plus one for each of the three readable tables that succeeds: one
        // failure gives 3 reports ending at 2, two failures give 2 reports ending at 1.
        EXPECT_EQ(static_cast<int>(reads.size()), 1 + 3 - static_cast<int>(c.failing.size()));
        EXPECT_EQ(reads.back().current, 3 - static_cast<int>(c.failing.size()));
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(Table<ShopBlueprint>()->size(), 1u);
        if (!c.failing.count("Level")) {
            EXPECT_EQ(Table<LevelBlueprint>()->size(), 2u);
        }
    }
}

TEST_F(FlowLoad, MissingOrEmptyTextIsWarnedNamingTheTablesOwnSource) {
    WriteAllResources();
    WriteResource("Character", "");  // empty, and the table is not marked as packaged
    std::filesystem::remove(resources / "BlueprintData" / "Shop.csv");  // missing, and marked as packaged
    ConsoleCapture console;
    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());

    auto warnings = console.Texts(LogType::Warning);
    EXPECT_NE(IndexOf(warnings, "[BlueprintReader] Unable to load Character from local folder!!!"), warnings.size());
    EXPECT_NE(IndexOf(warnings, "[BlueprintReader] Unable to load Shop from resource folder!!!"), warnings.size());
    // Only the missing file is an error. The empty Character text ends with its warning, and the
    // single exception below belongs to Shop as well.
    EXPECT_EQ(console.Texts(LogType::Error), std::vector<std::string>{"Load Shop blueprint error!!!"});
    auto exceptions = console.Texts(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("BlueprintData/Shop"), std::string::npos) << exceptions[0];

    // The opening report and Level are all that remain, so the last percentage is 1 of 4.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_FLOAT_EQ(reads.back().percent, 0.25f);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Table<LevelBlueprint>()->size(), 2u);
}

TEST_F(FlowLoad, InstallerBindsTheConfigurationEntryTablesAndSignals) {
    BuildContainer();
    EXPECT_EQ(container->Resolve<BlueprintConfig>(), config);
    // Resolving twice must give the same object, since tables and manager hold the loaded state.
    // The table check below asks the same.
    EXPECT_EQ(Manager(), Manager());
    // The remote helpers are only for the manager.
    EXPECT_EQ(container->TryResolve<FetchBlueprintInfo>(), nullptr);
    EXPECT_EQ(container->TryResolve<BlueprintDownloader>(), nullptr);
    EXPECT_NE(Table<CharacterBlueprint>(), nullptr);
    EXPECT_EQ(Table<CharacterBlueprint>(), Table<CharacterBlueprint>());
    auto& bus = container->Signals();
    EXPECT_TRUE(bus.IsDeclared<LoadBlueprintDataSucceedSignal>());
    EXPECT_TRUE(bus.IsDeclared<LoadBlueprintDataProgressSignal>());
    EXPECT_TRUE(bus.IsDeclared<ReadBlueprintProgressSignal>());
    EXPECT_FALSE(bus.IsDeclared<LoadBlueprintDataSignal>());
}

TEST(FlowConfig, DefaultsAddressAndArchivePath) {
    platform::Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "groovlin-flow-config");
    BlueprintConfig config;
    EXPECT_TRUE(config.IsResourceMode());
    EXPECT_EQ(config.ResourceBlueprintPath(), "BlueprintData/");
    EXPECT_EQ(config.BlueprintFileType(), ".csv");
    EXPECT_EQ(config.FetchBlueprintUri(),
              "https://blueprints.groovlin.invalid/api/v1/projects/marble-orchard-development/blueprints/0.0.1/info");
    // The version goes into both the info address and the archive's file name, so one change moves
    // both. Every {0} in the address is replaced, not just the first.
    config.currentBlueprintVersion = "2.1";
    config.fetchBlueprintUri = "http://host/{0}/x/{0}";
    EXPECT_EQ(config.FetchBlueprintUri(), "http://host/2.1/x/2.1");
    EXPECT_EQ(config.BlueprintZipFilepath(),
              (std::filesystem::temp_directory_path() / "groovlin-flow-config").string() + "/Blueprints_v2.1.zip");
    platform::Application::Reset();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "groovlin-flow-config");
}

TEST(FlowConfig, ShippedKitConfigurationHoldsTheBlueprintEntry) {
    RegisterTables();
    // Clears resource state that earlier tests in the same process may have left, before the
    // shipped asset is looked up.
    platform::Resources::Reset();
    auto plinth = platform::Resources::Load<foundation::PlinthConfig>(foundation::PlinthConfig::ResourcePath);
    ASSERT_NE(plinth, nullptr);
    auto entry = plinth->GetGameConfig<BlueprintConfig>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsResourceMode());
    EXPECT_EQ(entry->ResourceBlueprintPath(), "BlueprintData/");
    EXPECT_EQ(entry->persistentDataPath, platform::Application::persistentDataPath().string());
}
