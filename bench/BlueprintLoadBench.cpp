// A whole load through the blueprint flow in resource mode: eight packaged tables of 5,000 rows
// each, read in parallel on the thread pool while the main thread pumps frames, reported in bytes
// of CSV per second. The game's own tables take their place once they are packaged.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintReaderManager.h"
#include "blueprint/flow/BlueprintServicesInstaller.h"
#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "foundation/RegisterTypes.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/async/RunFrames.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"

namespace lb {

using namespace blueprint;

struct Row {
    int Id = 0;
    std::string Name;
    float Weight = 0;
    bool Enabled = false;
    std::vector<int> Tags;
};
BOOST_DESCRIBE_STRUCT(Row, (), (Id, Name, Weight, Enabled, Tags))

template <int I>
class Table : public GenericBlueprintReaderByRow<int, Row> {
    using Base = GenericBlueprintReaderByRow<int, Row>;
    BOOST_DESCRIBE_CLASS(Table, (Base), (), (), ())
};

constexpr int kTables = 8;
constexpr int kRows = 5000;

std::string Csv(int table) {
    std::string text = "Id,Name,Weight,Enabled,Tags\n";
    for (int id = 1; id <= kRows; ++id)
        text += std::to_string(id) + ",Row " + std::to_string(table) + "-" + std::to_string(id) + "," +
                std::to_string(id % 17) + ".5," + (id % 2 ? "true" : "false") + ",\"1,2," + std::to_string(id % 9) + "\"\n";
    return text;
}

template <int... I>
void RegisterTables(std::integer_sequence<int, I...>) {
    auto& r = platform::TypeRegistry::Instance();
    foundation::RegisterTypes(r);
    blueprint::RegisterTypes(r);
    (RegisterBlueprintType<Table<I>>(r).Attr(
         BlueprintReaderAttribute("Bench" + std::to_string(I), false, BlueprintScope::Client)),
     ...);
}

struct Setup {
    std::filesystem::path dir;
    std::shared_ptr<platform::di::DiContainer> container;
    int64_t bytes = 0;

    Setup() {
        RegisterTables(std::make_integer_sequence<int, kTables>{});
        std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-loadbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir = pattern;
        std::filesystem::create_directories(dir / "BlueprintData");
        for (int i = 0; i < kTables; ++i) {
            std::string text = Csv(i);
            bytes += static_cast<int64_t>(text.size());
            std::ofstream(dir / "BlueprintData" / ("Bench" + std::to_string(i) + ".csv"), std::ios::binary) << text;
        }
        platform::Resources::SetRoot(dir);
        platform::PlayerPrefs::OpenInMemory();
        auto plinth = std::make_shared<foundation::PlinthConfig>();
        plinth->gameConfigs = {std::make_shared<BlueprintConfig>()};
        plinth->OnEnable();
        container = platform::di::DiContainer::Create();
        InstallBlueprintRoot(*container, plinth);
        container->Start();
    }
    ~Setup() {
        container->Dispose();
        platform::Resources::Reset();
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
};

} // namespace lb

static void BM_BlueprintLoadAllTables(benchmark::State& state) {
    lb::Setup setup;
    auto manager = setup.container->Resolve<blueprint::BlueprintReaderManager>();
    for (auto _ : state) {
        // Every load reads the resources afresh, as the first load of a run does.
        platform::Resources::UnloadUnusedAssets();
        auto task = manager->LoadBlueprint();
        // The tables are read on the pool; frames run as their completions reach the main thread.
        platform::RunFramesUntilCompleted(task, std::numeric_limits<int>::max());
        if (!task.IsCompletedSuccessfully()) state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(state.iterations() * setup.bytes);
    // Reading threads started for the tables (no more than there are tables).
    state.counters["threads"] = manager->ReadingThreadCount();
}
BENCHMARK(BM_BlueprintLoadAllTables)->Unit(benchmark::kMillisecond)->UseRealTime();
