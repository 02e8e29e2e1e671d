// Fills every design table of the system once per run: finds the table classes, takes each table
// object from the container, fetches its CSV text (packaged resource or downloaded archive) and has
// it read the text, all tables at once on thread-pool threads, raising progress and success signals.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintDownloader.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "blueprint/flow/FetchBlueprintInfo.h"
#include "blueprint/reader/IGenericBlueprintReader.h"
#include "foundation/log/ILogService.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "platform/async/Task.h"
#include "platform/async/ThreadPool.h"
#include "platform/di/DiContainer.h"

namespace blueprint {

// An archive entry's bare file name (a table's data path and ".csv") to the entry's whole text.
using RawBlueprints = std::unordered_map<std::string, std::string>;

class BlueprintReaderManager {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::ILogService, platform::di::DiContainer,
                                      foundation::IHandleUserDataServices, BlueprintConfig, FetchBlueprintInfo,
                                      BlueprintDownloader>;
    // Fails with ArgumentNullException when the kit configuration has no BlueprintConfig entry.
    BlueprintReaderManager(std::shared_ptr<platform::di::SignalBus> signalBus,
                           std::shared_ptr<foundation::ILogService> logService,
                           std::shared_ptr<platform::di::DiContainer> container,
                           std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices,
                           std::shared_ptr<BlueprintConfig> blueprintConfig,
                           std::shared_ptr<FetchBlueprintInfo> fetchBlueprintInfo,
                           std::shared_ptr<BlueprintDownloader> blueprintDownloader);
    virtual ~BlueprintReaderManager() = default;
    BlueprintReaderManager(const BlueprintReaderManager&) = delete;
    BlueprintReaderManager& operator=(const BlueprintReaderManager&) = delete;

    // One whole load. In remote mode a missing info, a failed download or an unreadable archive
    // falls back to the packaged tables with a warning, so the task ends normally once the tables
    // are read; it fails only when the store of the info record does.
    virtual platform::Task<> LoadBlueprint();
    // The threads started so far for reading tables: never more than there are tables.
    int ReadingThreadCount() const { return readingPool ? readingPool->WorkerCount() : 0; }

protected:
    // Whether the stored info names `url` and the archive on the device has exactly the digest `hash`.
    virtual platform::Task<bool> IsCachedBlueprintUpToDate(std::optional<std::string> url,
                                                           std::optional<std::string> hash);
    // Every entry of the archive on the device whose name ends with the table file ending (any
    // case), read in memory and keyed by its bare file name; empty when there is no archive. Fails
    // on an unreadable archive and on two entries of one file name. Runs on a thread-pool thread.
    virtual platform::Task<RawBlueprints> UnzipBlueprint();

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<foundation::ILogService> logService;
    // Weak: the container owns this manager.
    std::weak_ptr<platform::di::DiContainer> container;
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices;
    std::shared_ptr<BlueprintConfig> blueprintConfig;
    std::shared_ptr<FetchBlueprintInfo> fetchBlueprintInfo;
    std::shared_ptr<BlueprintDownloader> blueprintDownloader;
    ReadBlueprintProgressSignal readBlueprintProgressSignal;

private:
    using SharedRaw = std::shared_ptr<const RawBlueprints>;

    // The archive's tables, or none when remote mode cannot get a usable archive.
    platform::Task<SharedRaw> LoadRemoteBlueprint();
    platform::Task<> DownloadBlueprint(std::optional<std::string> blueprintDownloadLink);
    // `fromResources`: every table comes from the packaged resources, as in resource mode.
    platform::Task<> ReadAllBlueprint(SharedRaw listRawBlueprints, bool fromResources);
    platform::Task<> RunBlueprintTask(std::shared_ptr<IGenericBlueprintReader> blueprintReader,
                                      const platform::TypeInfo* type, SharedRaw listRawBlueprints, bool fromResources);
    platform::Task<> OpenReadBlueprint(std::shared_ptr<IGenericBlueprintReader> blueprintReader,
                                       const platform::TypeInfo* type, SharedRaw listRawBlueprints, bool fromResources);
    platform::Task<std::string> LoadRawCsvFromResourceFolder(std::string dataPath);
    bool ArchiveExists() const;
    // The pool the tables are read on, made at the first load with one thread at most per table
    // (a table's hops between threads never start a thread of their own). Last, so that it joins
    // its threads before anything they use goes away.
    platform::ThreadPool& ReadingPool(size_t tables);
    std::unique_ptr<platform::ThreadPool> readingPool;
};

} // namespace blueprint
