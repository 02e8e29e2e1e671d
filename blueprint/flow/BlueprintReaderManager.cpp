/*
 * Gets the CSV text of the design tables from a downloaded zip archive or from packaged resources,
 * then has the table objects of the container parse it in parallel. LoadBlueprint drives the flow:
 * LoadRemoteBlueprint settles which archive to use and unzips it into a map, and ReadAllBlueprint
 * starts one RunBlueprintTask for each table it can resolve, which picks its text in
 * OpenReadBlueprint. A null map from the remote step turns the whole load over to packaged
 * resources. The tasks share the map read-only and bump one progress signal under its lock. The
 * reading pool must exist before the first task starts.
 */
#include "blueprint/flow/BlueprintReaderManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "blueprint/reader/Attributes.h"
#include "foundation/binding/ReflectionUtils.h"
#include "foundation/binding/TypeExtension.h"
#include "foundation/text/MD5Utils.h"
#include "foundation/utility/Exceptions.h"
#include "platform/async/ThreadPool.h"
#include "platform/async/WhenAll.h"
#include "platform/engine/Resources.h"
#include "platform/net/ZipReader.h"

namespace blueprint {
namespace {

constexpr const char* Prefix = "[BlueprintReader] ";

// Compares the tail of the text with the ending: for "Level.csv" and ".csv" the comparison starts
// at index 9 - 4 = 5.
bool EndsWithIgnoreCase(std::string_view text, std::string_view ending) {
    // Without this check a text shorter than the ending would put the start iterator before the
    // beginning of the text.
    if (ending.size() > text.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values, which a plain char can hold
                          // for non-ASCII bytes, hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

// The part after the last folder separator; archives made on some systems use backslashes.
std::string BareFileName(std::string_view entryName) {
    // For "Tables/Level.csv" the separator is at index 6, so the name starts at 7 and gives
    // "Level.csv"; a name without a separator is kept whole.
    size_t slash = entryName.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? entryName : entryName.substr(slash + 1));
}

} // namespace

// The parameters have the names of the members, so the check in the body needs this->: the plain
// name is the parameter, already moved from and null.
BlueprintReaderManager::BlueprintReaderManager(std::shared_ptr<platform::di::SignalBus> signalBus,
                                               std::shared_ptr<foundation::ILogService> logService,
                                               std::shared_ptr<platform::di::DiContainer> container,
                                               std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices,
                                               std::shared_ptr<BlueprintConfig> blueprintConfig,
                                               std::shared_ptr<FetchBlueprintInfo> fetchBlueprintInfo,
                                               std::shared_ptr<BlueprintDownloader> blueprintDownloader)
    : signalBus(std::move(signalBus)),
      logService(std::move(logService)),
      container(container),
      handleUserDataServices(std::move(handleUserDataServices)),
      blueprintConfig(std::move(blueprintConfig)),
      fetchBlueprintInfo(std::move(fetchBlueprintInfo)),
      blueprintDownloader(std::move(blueprintDownloader)) {
    // Every step reads the configuration; without it the flow has nothing to go on.
    if (!this->blueprintConfig) throw foundation::ArgumentNullException("blueprintConfig");
}

bool BlueprintReaderManager::ArchiveExists() const {
    // The error_code overload keeps a file system error from throwing; such an error, a missing
    // path and a folder all give false.
    std::error_code error;
    return std::filesystem::is_regular_file(blueprintConfig->BlueprintZipFilepath(), error);
}

platform::Task<> BlueprintReaderManager::LoadBlueprint() {
    logService->Log(std::string(Prefix) + "Start loading", foundation::LogLevel::LOG);
    SharedRaw listRawBlueprints;
    bool fromResources = blueprintConfig->IsResourceMode();
    // This step stands outside the try block below, so a failure of the record store goes to the
    // caller and no success signal is raised.
    if (!fromResources) {
        listRawBlueprints = co_await LoadRemoteBlueprint();
        if (!listRawBlueprints) {
            // Going on without tables would let the game run on empty ones; the packaged tables serve.
            logService->Warning(std::string(Prefix) + "Unable to get the remote blueprint, continue load from resource");
            fromResources = true;
        }
    }
    if (fromResources) {
        // The empty map only fills the argument: with fromResources set, OpenReadBlueprint does
        // not look into it.
        listRawBlueprints = std::make_shared<const RawBlueprints>();
        signalBus->Fire(LoadBlueprintDataProgressSignal(1.0f));
    }

    std::exception_ptr failure;
    // A reading failure is logged and goes no further, so one broken table does not stop the
    // caller from continuing with the others.
    try {
        co_await ReadAllBlueprint(listRawBlueprints, fromResources);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            logService->Exception(e);
        } catch (...) {
            logService->Exception(std::runtime_error("Unknown failure while reading blueprints"));
        }
    }

    logService->Log(std::string(Prefix) + "All blueprint are loaded", foundation::LogLevel::LOG);
    // Also raised after a logged reading failure: it says that the reading stage is over, not that
    // every table has its records. BlueprintReadFailedSignal names the tables that failed.
    signalBus->Fire(LoadBlueprintDataSucceedSignal{});
}

platform::Task<BlueprintReaderManager::SharedRaw> BlueprintReaderManager::LoadRemoteBlueprint() {
    // The configured limits bound the remote steps, so a stalled server ends in the fallback below
    // before anyone waiting for the load gives up on it.
    if (fetchBlueprintInfo) fetchBlueprintInfo->timeoutSeconds = blueprintConfig->fetchTimeoutSeconds;
    if (blueprintDownloader) blueprintDownloader->timeoutSeconds = blueprintConfig->downloadTimeoutSeconds;
    // After a failed request this is the stored record, so an archive already on the device can
    // still be used offline. Null means that there is no info at all, and the caller then takes
    // the packaged tables.
    std::shared_ptr<BlueprintInfoData> info = co_await fetchBlueprintInfo->GetBlueprintInfo(blueprintConfig->FetchBlueprintUri());
    if (!info) {
        logService->Warning(std::string(Prefix) + "No blueprint info at " + blueprintConfig->FetchBlueprintUri());
        co_return nullptr;
    }
    // The store hands out the record it already holds; the new info must reach that instance, or a
    // later save of all records would bring the old info back.
    std::shared_ptr<BlueprintInfoData> stored = co_await handleUserDataServices->Load<BlueprintInfoData>();

    bool useNewInfo = true;
    // Must run before the stored record is overwritten below: it compares that record's Url with
    // the new one, and after the copy the two would be equal.
    bool upToDate = co_await IsCachedBlueprintUpToDate(info->Url, info->Hash);
    if (!upToDate) {
        std::exception_ptr downloadFailure;
        try {
            co_await DownloadBlueprint(info->Url);
        } catch (...) {
            downloadFailure = std::current_exception();
        }
        if (downloadFailure) {
            try {
                std::rethrow_exception(downloadFailure);
            } catch (const std::exception& e) {
                logService->Exception(e);
            } catch (...) {
            }
            // A failed transfer leaves the archive on the device as it was; it still serves when it
            // is the one the stored info describes.
            bool storedArchiveGood = stored && stored->Url && stored->Hash && ArchiveExists() &&
                                     foundation::MD5Utils::HashMatches(blueprintConfig->BlueprintZipFilepath(), *stored->Hash);
            if (!storedArchiveGood) co_return nullptr;
            logService->Warning(std::string(Prefix) + "Download failed, continue with the blueprint archive on the device");
            // The archive on the device belongs to the stored info, so the record must keep
            // describing it. Saving the new Url and Hash here would pair them with the older file.
            useNewInfo = false;
        }
    }

    if (!ArchiveExists()) co_return nullptr;

    if (useNewInfo && stored) {
        // After a failed request both pointers can be the same record, and then there is nothing
        // to copy.
        if (stored != info) {
            stored->Version = info->Version;
            stored->Hash = info->Hash;
            stored->Url = info->Url;
        }
        // The save is not awaited, so reading the tables does not wait for the record to be
        // written.
        handleUserDataServices->Save<BlueprintInfoData>(stored, true).Forget();
    }

    RawBlueprints raw;
    std::exception_ptr unzipFailure;
    // Unzipping uses the shared thread pool, since the reading pool is only made later, in
    // ReadAllBlueprint.
    co_await platform::SwitchToThreadPool();
    try {
        raw = co_await UnzipBlueprint();
    } catch (...) {
        // The exception is kept rather than handled here, because the switch back to the main
        // thread must happen on both paths and co_await is not allowed inside a catch handler.
        unzipFailure = std::current_exception();
    }
    co_await platform::SwitchToMainThread();
    if (unzipFailure) {
        try {
            std::rethrow_exception(unzipFailure);
        } catch (const std::exception& e) {
            logService->Exception(e);
        } catch (...) {
        }
        // An archive that cannot be read counts as no archive, so the caller falls back to the
        // packaged tables.
        co_return nullptr;
    }
    co_return std::make_shared<const RawBlueprints>(std::move(raw));
}

platform::Task<bool> BlueprintReaderManager::IsCachedBlueprintUpToDate(std::optional<std::string> url,
                                                                       std::optional<std::string> hash) {
    std::shared_ptr<BlueprintInfoData> stored = co_await handleUserDataServices->Load<BlueprintInfoData>();
    // Without a stored record the Url is empty. It then equals only an info that has no Url
    // either, and the digest check below decides.
    std::optional<std::string> storedUrl = stored ? stored->Url : std::nullopt;
    if (storedUrl != url) co_return false;
    // Without a digest the file cannot be checked against the info, so it counts as out of date.
    if (!hash) co_return false;
    // An unreadable file has no digest, and no digest matches anything.
    co_return ArchiveExists() && foundation::MD5Utils::HashMatches(blueprintConfig->BlueprintZipFilepath(), *hash);
}

platform::Task<> BlueprintReaderManager::DownloadBlueprint(std::optional<std::string> blueprintDownloadLink) {
    // The signal is shared with the progress callback, so both update one value and the check
    // after the download sees the last share reported.
    auto signal = std::make_shared<LoadBlueprintDataProgressSignal>(0.0f);
    signalBus->Fire(*signal);
    std::shared_ptr<platform::di::SignalBus> bus = signalBus;
    std::function<void(int64_t, int64_t)> onProgress = [bus, signal](int64_t received, int64_t total) {
        // Without an announced total there is no share to report; the end of the download reports 1.
        if (total <= 0) return;
        // With 250 of 1000 bytes received this gives 0.25; the cap holds the share at 1 if more
        // bytes arrive than were announced.
        signal->SetPercent(std::min(1.0f, static_cast<float>(received) / static_cast<float>(total)));
        bus->Fire(*signal);
    };
    co_await blueprintDownloader->DownloadBlueprintAsync(blueprintDownloadLink, blueprintConfig->BlueprintZipFilepath(),
                                                         onProgress);
    // Raises the final 1 only if the callback has not done so. A failed download throws before
    // this point.
    if (signal->Percent() < 1.0f) {
        signal->SetPercent(1.0f);
        signalBus->Fire(*signal);
    }
}

platform::Task<RawBlueprints> BlueprintReaderManager::UnzipBlueprint() {
    RawBlueprints raw;
    std::string path = blueprintConfig->BlueprintZipFilepath();
    if (!ArchiveExists()) co_return raw;
    platform::net::ZipReader archive(path);
    const auto& entries = archive.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // Folders and files of other kinds are passed over, so an archive may hold more than
        // tables.
        if (entry.IsDirectory || !EndsWithIgnoreCase(entry.Name, blueprintConfig->BlueprintFileType())) continue;
        // Read in memory only, under the bare file name: no path from the archive is ever opened.
        std::string fileName = BareFileName(entry.Name);
        // Folders are dropped from the key, so "a/Level.csv" and "b/Level.csv" collide as
        // "Level.csv". Throwing rejects the whole archive instead of letting entry order choose
        // the table.
        if (raw.count(fileName))
            throw foundation::ArgumentException("An item with the same key has already been added. Key: " + fileName);
        raw.emplace(std::move(fileName), archive.ReadText(i));
    }
    co_return raw;
}

platform::Task<> BlueprintReaderManager::ReadAllBlueprint(SharedRaw listRawBlueprints, bool fromResources) {
    if (!ArchiveExists())
        logService->Warning(std::string(Prefix) + blueprintConfig->BlueprintZipFilepath() +
                            " is not exists!!!, Continue load from resource");

    std::vector<const platform::TypeInfo*> types;
    for (const platform::TypeInfo* type : foundation::ReflectionUtils::GetAllDerivedTypes<IGenericBlueprintReader>())
        types.push_back(type);

    // The total counts each listed type, including those skipped later, such as server-only
    // tables. With 40 types and 3 skipped, the count ends at 37 of 40.
    readBlueprintProgressSignal.MaxBlueprint = static_cast<int32_t>(types.size());
    // The signal object is reused by every load, so the count has to start again from zero. No
    // table task of this load is running yet.
    readBlueprintProgressSignal.CurrentProgress = 0;
    signalBus->Fire(readBlueprintProgressSignal);

    // Called for its effect: RunBlueprintTask dereferences readingPool directly, so the pool must
    // be made before the first task.
    ReadingPool(types.size());
    // The strong reference keeps the container alive while the tables are resolved and read.
    auto owner = container.lock();
    std::vector<platform::Task<>> tasks;
    std::exception_ptr resolveFailure;
    for (const platform::TypeInfo* type : types) {
        std::shared_ptr<IGenericBlueprintReader> blueprint;
        try {
            if (!owner) throw foundation::InvalidOperationException("The container is gone");
            std::shared_ptr<void> object = owner->Resolve(type->id);
            if (object) blueprint = type->Cast<IGenericBlueprintReader>(object);
        } catch (...) {
            resolveFailure = std::current_exception();
            // A resolve error ends the listing, but the tasks already made are still awaited below
            // before the error is passed on.
            break;
        }
        if (!blueprint) {
            logService->Log("Can not resolve blueprint " + type->name, foundation::LogLevel::LOG);
            // A type that resolves to nothing is left out, and the other tables go on.
            continue;
        }
        tasks.push_back(RunBlueprintTask(blueprint, type, listRawBlueprints, fromResources));
    }

    std::exception_ptr taskFailure;
    try {
        co_await platform::WhenAll(std::move(tasks));
    } catch (...) {
        taskFailure = std::current_exception();
    }
    // A resolve error goes first; a task's own failure has already been announced by
    // RunBlueprintTask.
    if (resolveFailure) std::rethrow_exception(resolveFailure);
    if (taskFailure) std::rethrow_exception(taskFailure);
}

platform::Task<> BlueprintReaderManager::RunBlueprintTask(std::shared_ptr<IGenericBlueprintReader> blueprintReader,
                                                          const platform::TypeInfo* type, SharedRaw listRawBlueprints,
                                                          bool fromResources) {
    // From here the table works on the reading pool, so parsing does not hold up the main thread.
    co_await platform::SwitchToThreadPool(*readingPool);
    std::exception_ptr failure;
    try {
        co_await OpenReadBlueprint(std::move(blueprintReader), type, std::move(listRawBlueprints), fromResources);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike, so the failure signal is raised on the main thread and
    // the task ends there.
    co_await platform::SwitchToMainThread();
    if (failure) {
        std::string reason = "unknown failure";
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
        // The attribute can be missing, and the signal then carries an empty DataPath.
        const auto* attribute = foundation::TypeExtension::GetCustomAttribute<BlueprintReaderAttribute>(*type);
        signalBus->TryFire(BlueprintReadFailedSignal{type->name, attribute ? attribute->DataPath : std::string(), reason});
        // Passed on so that ReadAllBlueprint learns of the failure through WhenAll and
        // LoadBlueprint can log it.
        std::rethrow_exception(failure);
    }
}

platform::Task<> BlueprintReaderManager::OpenReadBlueprint(std::shared_ptr<IGenericBlueprintReader> blueprintReader,
                                                           const platform::TypeInfo* type, SharedRaw listRawBlueprints,
                                                           bool fromResources) {
    const auto* attribute = foundation::TypeExtension::GetCustomAttribute<BlueprintReaderAttribute>(*type);
    if (!attribute) {
        logService->Warning(std::string(Prefix) + "Class " + type->fullName + " does not have BlueprintReaderAttribute yet");
        co_return;
    }
    // Server-only tables are neither loaded nor counted as read.
    if (attribute->BlueprintScope == BlueprintScope::Server) co_return;

    std::string rawCsv;
    // A table marked IsLoadFromResource takes its packaged text even when an archive was loaded.
    if (fromResources || attribute->IsLoadFromResource) {
        rawCsv = co_await LoadRawCsvFromResourceFolder(attribute->DataPath);
    } else {
        // The key is the data path plus the file ending, so "Level" looks up "Level.csv". No lock
        // is needed, since nothing changes the map once the tasks share it.
        auto it = listRawBlueprints->find(attribute->DataPath + blueprintConfig->BlueprintFileType());
        if (it != listRawBlueprints->end()) {
            rawCsv = it->second;
        } else {
            logService->Warning(std::string(Prefix) + "Blueprint " + attribute->DataPath +
                                " is not exists at the local folder, try to load from resource folder");
            rawCsv = co_await LoadRawCsvFromResourceFolder(attribute->DataPath);
        }
    }
    // Empty text skips the table without an exception, so no failure signal is raised and its
    // reader is not called.
    if (rawCsv.empty()) {
        logService->Warning(std::string(Prefix) + "Unable to load " + attribute->DataPath + " from " +
                            (attribute->IsLoadFromResource ? "resource folder" : "local folder") + "!!!");
        co_return;
    }

    co_await blueprintReader->DeserializeFromCsv(rawCsv);

    // Counting and raising under one lock keeps the reported counts in order. The mutex is not
    // recursive, so a handler must not lock SyncRoot() again, and no co_await may come while it is
    // held, because the coroutine could resume on another thread.
    std::lock_guard lock(readBlueprintProgressSignal.SyncRoot());
    ++readBlueprintProgressSignal.CurrentProgress;
    signalBus->Fire(readBlueprintProgressSignal);
}

platform::Task<std::string> BlueprintReaderManager::LoadRawCsvFromResourceFolder(std::string dataPath) {
    // The resource is loaded on the main thread, while the caller runs on the reading pool.
    co_await platform::SwitchToMainThread();
    std::string text;
    std::string path = blueprintConfig->ResourceBlueprintPath() + dataPath;
    try {
        auto asset = platform::Resources::LoadText(path);
        if (!asset) throw foundation::InvalidOperationException("The text resource " + path + " does not exist");
        // The text is copied out here, so the asset is not needed after the try block.
        text = asset->text;
    } catch (const std::exception& e) {
        logService->Error("Load " + dataPath + " blueprint error!!!");
        logService->Exception(e);
    }
    // Returns to the reading pool, so that the caller does not parse the table on the main thread.
    co_await platform::SwitchToThreadPool(*readingPool);
    co_return text;
}

platform::ThreadPool& BlueprintReaderManager::ReadingPool(size_t tables) {
    // Later loads reuse the pool with its first size. The minimum of one covers a run without
    // tables.
    if (!readingPool) readingPool = std::make_unique<platform::ThreadPool>(static_cast<int>(std::max<size_t>(1, tables)));
    return *readingPool;
}

} // namespace blueprint
