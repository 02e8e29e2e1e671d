// Shared set-up of the loading-flow tests: four small tables (one of each source and scope),
// packaged resources and the device folder in a temporary directory, a project container with the
// flow installed, and a record of every signal the flow raises.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintReaderManager.h"
#include "blueprint/flow/BlueprintServicesInstaller.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "foundation/RegisterTypes.h"
#include "foundation/binding/ReflectionUtils.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/async/RunFrames.h"
#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"

namespace flowtest {

using namespace blueprint;

// The member names equal the column names in CharacterCsv, so a renamed member needs the same
// change in the header line there.
struct HeroRecord {
    std::string Id;
    std::string Name;
    int Power = 0;
};
BOOST_DESCRIBE_STRUCT(HeroRecord, (), (Id, Name, Power))

struct StageRecord {
    int Level = 0;
    std::string Title;
};
BOOST_DESCRIBE_STRUCT(StageRecord, (), (Level, Title))

struct ShopRecord {
    std::string Id;
    int Price = 0;
};
// This record serves two tables, ShopBlueprint and ServerBlueprint, whose texts share the same
// header.
BOOST_DESCRIBE_STRUCT(ShopRecord, (), (Id, Price))

// From the archive in remote mode.
class CharacterBlueprint : public GenericBlueprintReaderByRow<std::string, HeroRecord> {
    using Base = GenericBlueprintReaderByRow<std::string, HeroRecord>;
    // The base is given through the alias because the comma between its template arguments would
    // split the macro's list in two.
    BOOST_DESCRIBE_CLASS(CharacterBlueprint, (Base), (), (), ())
};
// Keyed by int, matching the Level column that comes first in LevelCsv.
class LevelBlueprint : public GenericBlueprintReaderByRow<int, StageRecord> {
    using Base = GenericBlueprintReaderByRow<int, StageRecord>;
    BOOST_DESCRIBE_CLASS(LevelBlueprint, (Base), (), (), ())
};
// Always from the packaged resources.
class ShopBlueprint : public GenericBlueprintReaderByRow<std::string, ShopRecord> {
    using Base = GenericBlueprintReaderByRow<std::string, ShopRecord>;
    BOOST_DESCRIBE_CLASS(ShopBlueprint, (Base), (), (), ())
};
// Never read by the client.
class ServerBlueprint : public GenericBlueprintReaderByRow<std::string, ShopRecord> {
    using Base = GenericBlueprintReaderByRow<std::string, ShopRecord>;
    BOOST_DESCRIBE_CLASS(ServerBlueprint, (Base), (), (), ())
};

// Registers the four table classes of these tests, and only them: table classes other tests of
// this program registered are retired, since discovery would make them join the load.
inline void RegisterTables() {
    auto& r = platform::TypeRegistry::Instance();
    // Must come before the registrations below, or it would retire the four tables as well.
    r.RetireConcreteTypesAssignableTo(typeid(IGenericBlueprintReader));
    foundation::RegisterTypes(r);
    blueprint::RegisterTypes(r);
    // The first argument is also the file name used by WriteAllResources, so the two have to
    // agree. The flag is true for Shop alone, the table taken from the packaged resources in
    // either mode.
    RegisterBlueprintType<CharacterBlueprint>(r).Attr(BlueprintReaderAttribute("Character", false, BlueprintScope::Client));
    RegisterBlueprintType<LevelBlueprint>(r).Attr(BlueprintReaderAttribute("Level", false, BlueprintScope::Both));
    RegisterBlueprintType<ShopBlueprint>(r).Attr(BlueprintReaderAttribute("Shop", true, BlueprintScope::Client));
    RegisterBlueprintType<ServerBlueprint>(r).Attr(BlueprintReaderAttribute("ServerOnly", false, BlueprintScope::Server));
}

// Has to follow the number of tables registered above, since SetUp stops a test when discovery
// finds another count.
constexpr int TableCount = 4;

// A header line, then one line per record: this text gives two heroes, c1 and c2.
inline const std::string CharacterCsv = "Id,Name,Power\nc1,Ann,3\nc2,Bob,5\n";
inline const std::string LevelCsv = "Level,Title\n1,Meadow\n2,Harbour\n";
inline const std::string ShopCsv = "Id,Price\nsword,10\n";
// The server table has real content too, so a client that read it by mistake would get a row, not
// just a missing file.
inline const std::string ServerCsv = "Id,Price\nsecret,1\n";

// A copy of one read signal, together with whether its handler ran on the main thread.
struct ReadRaise {
    int current = 0;
    int max = 0;
    float percent = 0;
    bool onMainThread = false;
};

// The threads this process runs now.
inline int ProcessThreadCount() {
    // Linux lists one directory entry per thread here. The result is a momentary count, as threads
    // may start or end while it is taken.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Prepares process-wide services for one test and puts them back afterwards. A test writes its
// files first and then calls Load, which builds the container if there is none yet; the recorded
// signals can be examined after that.
class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTables();
        int discovered = 0;
        for ([[maybe_unused]] auto* type : foundation::ReflectionUtils::GetAllDerivedTypes<IGenericBlueprintReader>())
            ++discovered;
        // A fatal failure here skips the test body, so a wrong set of tables does not lead to
        // misleading results later.
        ASSERT_EQ(discovered, TableCount)
            << "other table classes are registered in this process";
        platform::FrameLoop::Main().Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-flow-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // buffer and why pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        resources = dir / "res";
        std::filesystem::create_directories(resources / "BlueprintData");
        // These settings belong to the whole process. They point into the temporary directory or
        // to memory, and TearDown undoes each of them.
        platform::Resources::SetRoot(resources);
        platform::Application::SetPersistentDataPath(dir / "data");
        platform::PlayerPrefs::OpenInMemory();
        config = std::make_shared<BlueprintConfig>();
        plinth = std::make_shared<foundation::PlinthConfig>();
        // The list is filled before OnEnable runs, so the config is already there for it.
        plinth->gameConfigs = {config};
        plinth->OnEnable();
    }

    void TearDown() override {
        // There is no container if the test never built one. It is disposed of first, while the
        // resources, preferences and directory it may use still exist; the directory goes last.
        if (container) container->Dispose();
        platform::FrameLoop::Main().Reset();
        platform::Resources::Reset();
        platform::Application::Reset();
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    // The project container as the kit's root installer leaves it for the flow.
    void BuildContainer() {
        container = platform::di::DiContainer::Create();
        InstallBlueprintRoot(*container, plinth);
        container->Start();
        auto& bus = container->Signals();
        // Subscribing happens here, before any load starts, so the record covers a load from its
        // beginning. The handlers take the mutex because they write to shared lists and need not
        // run on the main thread.
        subscriptions.push_back(bus.Subscribe<LoadBlueprintDataProgressSignal>([this](const LoadBlueprintDataProgressSignal& s) {
            std::lock_guard lock(mutex);
            loadProgress.push_back(s.Percent());
            events.push_back("load");
        }));
        subscriptions.push_back(bus.Subscribe<ReadBlueprintProgressSignal>([this](const ReadBlueprintProgressSignal& s) {
            std::lock_guard lock(mutex);
            reads.push_back({s.CurrentProgress, s.MaxBlueprint, s.Percent(), platform::FrameLoop::Main().IsMainThread()});
            events.push_back("read");
        }));
        subscriptions.push_back(bus.Subscribe<LoadBlueprintDataSucceedSignal>([this] {
            std::lock_guard lock(mutex);
            ++successes;
            // Remembers how many reads came before the success; a larger reads.size() at the end
            // means that some came after it.
            readsAtSuccess = static_cast<int>(reads.size());
            successOnMainThread = platform::FrameLoop::Main().IsMainThread();
            events.push_back("success");
        }));
    }

    std::shared_ptr<BlueprintReaderManager> Manager() { return container->Resolve<BlueprintReaderManager>(); }
    template <class T>
    std::shared_ptr<T> Table() { return container->Resolve<T>(); }
    std::shared_ptr<foundation::IHandleUserDataServices> Store() {
        return container->Resolve<foundation::IHandleUserDataServices>();
    }

    // Runs one load, pumping frames while table tasks wait for the main thread.
    platform::Task<> Load() {
        // A second Load uses the same container and subscriptions, so the counts and lists add up
        // over both loads.
        if (!container) BuildContainer();
        auto task = Manager()->LoadBlueprint();
        bool done = platform::RunFramesUntilCompleted(task, 30'000);
        EXPECT_TRUE(done) << "the load never ended";
        // Returned even when the limit ran out, since EXPECT does not stop the test; the task may
        // then still be unfinished.
        return task;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the line ends exactly as given, and an existing file is replaced.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Writing "Shop" gives BlueprintData/Shop.csv below the resource root.
    void WriteResource(const std::string& dataPath, const std::string& text) {
        WriteFile(resources / "BlueprintData" / (dataPath + ".csv"), text);
    }
    void WriteAllResources() {
        WriteResource("Character", CharacterCsv);
        WriteResource("Level", LevelCsv);
        WriteResource("Shop", ShopCsv);
        WriteResource("ServerOnly", ServerCsv);
    }
    // Uses the config's archive path at the time of the call, so change the config first and ask
    // for the text afterwards.
    std::string NoArchiveWarning() const {
        return "[BlueprintReader] " + config->BlueprintZipFilepath() + " is not exists!!!, Continue load from resource";
    }

    std::filesystem::path dir;
    std::filesystem::path resources;
    std::shared_ptr<BlueprintConfig> config;
    std::shared_ptr<foundation::PlinthConfig> plinth;
    std::shared_ptr<platform::di::DiContainer> container;

    // Guards the recorded fields below, from loadProgress to successOnMainThread.
    std::mutex mutex;
    std::vector<float> loadProgress;
    std::vector<ReadRaise> reads;
    // Holds "load", "read" and "success" in order of arrival, which the separate lists cannot
    // show.
    std::vector<std::string> events;
    int successes = 0;
    // Stays -1 until a success arrives, so 0 clearly means a success without any read before it.
    int readsAtSuccess = -1;
    bool successOnMainThread = false;
    // Declared last and so destroyed first, before the mutex and the lists its handlers write to.
    std::vector<platform::Subscription> subscriptions;
};

} // namespace flowtest
