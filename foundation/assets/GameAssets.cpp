/*
 * Loads, shares and releases assets and scenes by string key. A new handle sits in loadingAssets
 * until it completes, then moves to loadedAssets or loadedScenes, and further requests for the key
 * are served from these maps. Keys loaded with automatic unloading are also listed under a scene
 * name, and UnloadUnusedAssets walks that list. The overloads taking a reference reduce it to its
 * key and follow the same path.
 */
#include "foundation/assets/GameAssets.h"

#include <fmt/format.h>

#include "foundation/assets/LoadAssetsByLabelOperation.h"
#include "foundation/utility/Exceptions.h"
#include "platform/core/Console.h"

namespace foundation {

using platform::AssetHandle;
using platform::AssetSystem;
using platform::Console;

GameAssets::GameAssets()
    : loadingAssets(std::make_shared<AssetHandleMap>()), loadedAssets(std::make_shared<AssetHandleMap>()) {
    // The reserved sizes avoid early rehashing and set no limit on the number of entries.
    loadingAssets->reserve(20);
    loadedAssets->reserve(100);
}

// Completion callbacks capture this object as a raw pointer, so they test the flag first and
// return once it is false or gone.
GameAssets::~GameAssets() { *alive_ = false; }

// Looks in the finished cache, then among loads in progress, and calls start only when both miss.
// Two requests for one key during loading therefore share one operation. The key has a single
// entry however many callers asked, so one release gives it up for all of them. A request served
// from a map returns before any tracking is set up, so the unload choice and target scene of the
// call that started the load stand.
AssetHandle GameAssets::InternalLoadAsync(AssetHandleMap& cache, std::type_index type, std::string_view typeName,
                                          const std::function<AssetHandle()>& start, const std::string& key,
                                          bool isAutoUnload, const std::string& targetScene) {
    try {
        if (auto it = cache.find(key); it != cache.end()) return it->second.Convert(type, typeName);
        if (auto it = loadingAssets->find(key); it != loadingAssets->end()) return it->second.Convert(type, typeName);

        AssetHandle handle = start();
        (*loadingAssets)[key] = handle;
        std::weak_ptr<bool> alive = alive_;
        auto* cacheMap = &cache;
        // The handle is put in loadingAssets before this callback is attached, so that the
        // callback finds the entry to remove even if it runs at once.
        handle.OnCompleted([this, alive, cacheMap, key, isAutoUnload, targetScene](const AssetHandle& done) {
            auto live = alive.lock();
            if (!live || !*live) return;
            // Released while it was loading: the key is no longer the library's.
            if (!done.IsValid()) return;
            if (isAutoUnload) TrackingAssetByScene(key, targetScene);
            // Label loading may have cached the key meanwhile; the handle cached first stays.
            cacheMap->try_emplace(key, done);
            // The handle is compared as well as the key: after a release and a new load of the
            // same key, the entry belongs to the newer load and must stay.
            if (auto it = loadingAssets->find(key); it != loadingAssets->end() && it->second == done)
                loadingAssets->erase(it);
        });
        return handle;
    } catch (const std::exception& e) {
        Console::Error(fmt::format("Unable to load load assets {0}, error: {1}", key, e.what()));
        cache.erase(key);
        loadingAssets->erase(key);
        // A failure reaches the caller as an empty handle and not as an exception, so results need
        // an IsValid check before use.
        return {};
    }
}

void GameAssets::TrackingAssetByScene(const std::string& key, const std::string& targetScene) {
    // An empty target means the scene that is active when the load completes, which may differ
    // from the one active at the request.
    std::string scene = targetScene.empty() ? platform::SceneManager::GetActiveScene().name() : targetScene;
    assetsAutoUnloadByScene[scene].push_back(key);
}

std::pair<bool, AssetHandle> GameAssets::TryRemoveAsyncOperationHandleAsset(const std::string& key) {
    // The first match ends the search and is removed from its map; the caller then holds the
    // handle and has to release or unload it.
    for (AssetHandleMap* map : {loadingAssets.get(), loadedAssets.get(), &loadedScenes}) {
        if (auto it = map->find(key); it != map->end()) {
            AssetHandle handle = it->second;
            map->erase(it);
            return {true, handle};
        }
    }
    Console::Warning(fmt::format("[GameAssets] Cannot {0} RuntimeKey '{1}': It is not loading or loaded.", "ReleaseAsset", key));
    return {false, {}};
}

void GameAssets::CheckRuntimeKey(const platform::AssetReference& reference) const {
    if (!reference.RuntimeKeyIsValid())
        throw platform::InvalidKeyException(fmt::format("{0} is not valid for '{1}'.", "RuntimeKey", reference.ToString()));
}

AssetHandle GameAssets::LoadAssetAsync(const platform::AssetType& type, const std::string& key, bool isAutoUnload,
                                       const std::string& targetScene) {
    return InternalLoadAsync(
        *loadedAssets, type.id, type.name, [&] { return AssetSystem::LoadAssetAsync(type, key); }, key, isAutoUnload,
        targetScene);
}

AssetHandle GameAssets::LoadAssetAsync(const platform::AssetType& type, const platform::AssetReference& reference,
                                       bool isAutoUnload) {
    CheckRuntimeKey(reference);
    return LoadAssetAsync(type, reference.RuntimeKey(), isAutoUnload, "");
}

AssetHandle GameAssets::ForceLoadAsset(const platform::AssetType& type, const std::string& key, bool isAutoUnload) {
    AssetHandle handle = LoadAssetAsync(type, key, isAutoUnload, "");
    // Blocks until the load is done; the wait is skipped for an empty handle and for an asset that
    // is already loaded.
    if (handle.IsValid() && !handle.IsDone()) handle.WaitForCompletion();
    return handle;
}

std::vector<AssetHandle> GameAssets::PreloadAsync(const platform::AssetType& type, const std::string& targetScene,
                                                  const std::optional<std::vector<std::string>>& keys) {
    if (!keys) throw ArgumentNullException("keys");
    if (keys->empty()) throw ArgumentException("keys");
    std::vector<AssetHandle> handles;
    handles.reserve(keys->size());
    // Automatic unloading is fixed to true, so these keys are given up when UnloadUnusedAssets
    // runs for the target scene.
    for (auto& key : *keys) handles.push_back(LoadAssetAsync(type, key, true, targetScene));
    return handles;
}

SceneHandle GameAssets::LoadSceneAsync(const std::string& key, platform::LoadSceneMode loadMode, bool activeOnLoad) {
    // The key is also the target scene, so a scene is tracked under itself: after loading
    // "Level1", UnloadUnusedAssets("Level1") finds that key in loadedScenes and unloads the scene
    // along with the assets listed there.
    AssetHandle handle = InternalLoadAsync(
        loadedScenes, typeid(platform::SceneInstance), platform::QualifiedTypeName<platform::SceneInstance>(),
        [&] { return AssetHandle(AssetSystem::LoadSceneAsync(key, loadMode, activeOnLoad, 100)); }, key, true, key);
    return SceneHandle(handle);
}

SceneHandle GameAssets::LoadSceneAsync(const platform::AssetReference& reference, platform::LoadSceneMode loadMode,
                                       bool activeOnLoad) {
    return LoadSceneAsync(reference.RuntimeKey(), loadMode, activeOnLoad);
}

SceneHandle GameAssets::UnloadSceneAsync(const std::string& key) {
    try {
        // The entry is dropped before the unload starts, so a new request for the key does not
        // receive the handle being unloaded. An unknown key yields an empty handle.
        auto [found, handle] = TryRemoveAsyncOperationHandleAsset(key);
        if (found && handle.IsValid()) return AssetSystem::UnloadSceneAsync(handle, true);
        return {};
    } catch (const std::exception&) {
        Console::Error(fmt::format("[GameAssets] Unable to Unload Scene {0}", key));
        return {};
    }
}

SceneHandle GameAssets::UnloadSceneAsync(const platform::AssetReference& reference) {
    return UnloadSceneAsync(reference.RuntimeKey());
}

void GameAssets::ReleaseAsset(const std::string& key) {
    auto [found, handle] = TryRemoveAsyncOperationHandleAsset(key);
    if (!found) return;
    try {
        // The key is already forgotten at this point, so even when the release throws, the handle
        // is not given out again.
        AssetSystem::Release(handle);
    } catch (const std::exception&) {
        Console::Error(fmt::format("[GameAssets] Unable to Release {0}", key));
    }
}

void GameAssets::ReleaseAsset(const platform::AssetReference& reference) {
    CheckRuntimeKey(reference);
    ReleaseAsset(reference.RuntimeKey());
}

platform::Task<> GameAssets::UnloadUnusedAssets(const std::string& sceneName) {
    // The routine takes the name by value, because a reference to the caller's string could dangle
    // once the coroutine is suspended.
    return UnloadUnusedAssetsRoutine(sceneName);
}

platform::Task<> GameAssets::UnloadUnusedAssetsRoutine(std::string sceneName) {
    if (sceneName.empty() || !assetsAutoUnloadByScene.contains(sceneName)) co_return;
    // Read by position each time: a load completing during a wait may append to the list.
    for (size_t i = 0;; ++i) {
        auto entry = assetsAutoUnloadByScene.find(sceneName);
        if (entry == assetsAutoUnloadByScene.end() || i >= entry->second.size()) break;
        std::string key = entry->second[i];
        // Scenes need their own unload operation, which is awaited before the next key; other
        // assets are released at once. A key that was released by hand earlier only causes a
        // warning.
        if (loadedScenes.contains(key)) {
            SceneHandle unloading = UnloadSceneAsync(key);
            co_await unloading.Untyped().Task();
        } else {
            ReleaseAsset(key);
        }
    }
    // The list is erased after the walk, so that keys appended during a wait are still reached by
    // the loop.
    assetsAutoUnloadByScene.erase(sceneName);
}

platform::AssetHandleOf<std::vector<AssetHandle>> GameAssets::LoadAssetsByLabelAsync(const std::string& label) {
    // The operation shares ownership of both maps, so they stay valid for it even if this object
    // is destroyed first.
    return AssetSystem::StartOperation<std::vector<AssetHandle>>(
        std::make_shared<LoadAssetsByLabelOperation>(loadedAssets, loadingAssets, label));
}

platform::Task<platform::Ref<platform::GameObject>> GameAssets::InstantiateAsync(const std::string& key,
                                                                               platform::Vector3 position,
                                                                               platform::Vector3 rotation,
                                                                               platform::Transform* parent,
                                                                               bool trackHandle) {
    // The instance is not entered in the maps of this class; it is given back through
    // DestroyGameObject.
    return AssetSystem::InstantiateAsync(key, position, rotation, parent, trackHandle).Task();
}

bool GameAssets::DestroyGameObject(platform::GameObject& gameObject) { return AssetSystem::ReleaseInstance(gameObject); }

AssetHandle GameAssets::DownloadDependenciesAsync(const platform::AssetLabelReference& label) {
    // The handle is returned without being recorded here, so ReleaseAsset cannot find it and the
    // caller has to keep it.
    return AssetSystem::DownloadDependenciesAsync(label.RuntimeKey(), false);
}

AssetHandle GameAssets::DownloadDependenciesAsync(const std::vector<std::string>& keys, platform::MergeMode mode) {
    return AssetSystem::DownloadDependenciesAsync(keys, mode, false);
}

} // namespace foundation
