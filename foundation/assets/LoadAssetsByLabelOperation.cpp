/*
 * Loads the assets of one label and files their handles in the two shared maps. Execute starts
 * Run, which awaits DoTask and turns an exception into a failed operation. DoTask starts one load
 * per location, then walks the locators' GUID keys twice: before waiting, to announce the loads as
 * in flight, and after waiting, to move them to the loaded map. The internal id of a location
 * links a GUID key to its load.
 */
#include "foundation/assets/LoadAssetsByLabelOperation.h"

#include <unordered_map>

#include "platform/core/Random.h"

namespace foundation {

using platform::AssetHandle;

namespace {

// Completes when the handle does, whatever the outcome.
platform::Task<> Completion(const AssetHandle& handle) {
    platform::TaskCompletionSource<> done;
    // The callback holds its own copy of the source, so it can still complete the task after this
    // function has returned.
    handle.OnCompleted([done](const AssetHandle&) mutable { done.TrySetResult(); });
    return done.GetTask();
}

bool IsGuid(const std::string& key) { return platform::Guid::TryParse(key).has_value(); }

} // namespace

LoadAssetsByLabelOperation::LoadAssetsByLabelOperation(std::shared_ptr<AssetHandleMap> loadedDictionary,
                                                       std::shared_ptr<AssetHandleMap> loadingDictionary,
                                                       std::string label)
    : _label(std::move(label)),
      _loadedDictionary(loadedDictionary ? std::move(loadedDictionary) : std::make_shared<AssetHandleMap>()),
      _loadingDictionary(loadingDictionary ? std::move(loadingDictionary) : std::make_shared<AssetHandleMap>()) {}

void LoadAssetsByLabelOperation::Execute() { Run(); }

platform::Task<> LoadAssetsByLabelOperation::Run() {
    // A failing step still completes the operation, as failed, so that its waiters go on.
    std::exception_ptr failure;
    try {
        co_await DoTask();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Fail(failure);
}

bool LoadAssetsByLabelOperation::TryGetKeyLocationID(const platform::IResourceLocator& locator, const std::string& key,
                                                     std::string& internalId) {
    internalId.clear();
    std::vector<platform::ResourceLocation> locations;
    // A key with two locations is refused like an unknown one, since its id could not be tied to a
    // single load.
    if (!locator.Locate(key, typeid(void), locations) || locations.size() != 1) return false;
    internalId = locations.front().InternalId;
    return true;
}

platform::Task<> LoadAssetsByLabelOperation::DoTask() {
    auto locationsHandle = platform::AssetSystem::LoadResourceLocationsAsync(_label);
    std::vector<platform::ResourceLocation> locations = co_await locationsHandle;

    std::vector<AssetHandle> handles;
    std::unordered_map<std::string, AssetHandle> started;
    // Filled by completion callbacks, which may run after this body has ended.
    auto completed = std::make_shared<std::unordered_map<std::string, AssetHandle>>();
    for (auto& location : locations) {
        AssetHandle handle = platform::AssetSystem::LoadAssetAsync(location.PrimaryKey);
        handles.push_back(handle);
        // If two locations share an internal id, the first handle stands for both here, while the
        // result list keeps each.
        started.try_emplace(location.InternalId, handle);
        std::string id = location.InternalId;
        handle.OnCompleted([completed, id](const AssetHandle& done) { completed->try_emplace(id, done); });
    }

    std::string id;
    for (auto& locator : platform::AssetSystem::ResourceLocators()) {
        for (auto& key : locator->Keys()) {
            if (!IsGuid(key) || !TryGetKeyLocationID(*locator, key, id)) continue;
            auto it = started.find(id);
            // A load already in flight under this key keeps its entry.
            if (it == started.end() || _loadingDictionary->contains(key)) continue;
            _loadingDictionary->emplace(key, it->second);
        }
    }

    // The loads all run already, so waiting in turn costs only the slowest: 1, 2 and 3 seconds end
    // after 3, not 6.
    for (auto& handle : handles) co_await Completion(handle);

    for (auto& locator : platform::AssetSystem::ResourceLocators()) {
        for (auto& key : locator->Keys()) {
            if (!IsGuid(key) || !TryGetKeyLocationID(*locator, key, id)) continue;
            auto it = completed->find(id);
            if (it == completed->end()) continue;
            _loadingDictionary->erase(key);
            // An entry already in the loaded map wins over the new handle.
            _loadedDictionary->try_emplace(key, it->second);
        }
    }

    Complete(handles, true, "");
}

} // namespace foundation
