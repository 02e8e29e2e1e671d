// AssetSystem: the key-addressed asset system. Loads assets, template objects and scenes by key
// from the catalog into load handles, instantiates templates by key, releases handles and
// instances, runs custom operations, and answers where the assets of a key or label are.
// Loads complete on a later frame (CompletionDelayFrames, 1 by default; 0 completes them inside
// the call); a load of a key the catalog does not hold fails on its handle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetHandle.h"
#include "platform/assets/AssetOperation.h"
#include "platform/assets/SceneInstance.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace platform {

// How the locations of several keys combine.
enum class MergeMode { None = 0, UseFirst = 0, Union = 1, Intersection = 2 };

// A run-time token for an asset type: starts a load of that type by key.
struct AssetType {
    std::type_index id;
    std::string name;
    AssetHandle (*load)(const std::string& key);

    template <class T>
    static const AssetType& Of();
};

class AssetSystem {
public:
    static AssetCatalog& Catalog();

    // A load of the asset under `key` as a T: the template object for GameObject, the component T
    // of the template's root for a component type, else the asset itself.
    template <class T>
    static AssetHandleOf<T> LoadAssetAsync(const std::string& key);
    // A load of the asset under `key` as the type it was registered with.
    static AssetHandle LoadAssetAsync(const std::string& key);
    static AssetHandle LoadAssetAsync(const AssetType& type, const std::string& key) { return type.load(key); }

    // A scene load by key. Without activateOnLoad the handle completes once the scene is ready and
    // waits for its SceneInstance::ActivateAsync. `priority` is accepted and has no effect here.
    static AssetHandleOf<SceneInstance> LoadSceneAsync(const std::string& key,
                                                       LoadSceneMode mode = LoadSceneMode::Single,
                                                       bool activateOnLoad = true, int priority = 100);
    // Unloads the scene that `sceneLoad` loaded; with autoReleaseHandle the load handle is released
    // when the unloading completes. Throws on an invalid handle or one that is not a scene load.
    static AssetHandleOf<SceneInstance> UnloadSceneAsync(const AssetHandle& sceneLoad, bool autoReleaseHandle = true);

    // A copy of the template under `key`, placed at world `position` and `eulerAngles` under
    // `parent`. A tracked instance is given back by ReleaseInstance.
    static AssetHandleOf<GameObject> InstantiateAsync(const std::string& key, Vector3 position, Vector3 eulerAngles,
                                                      Transform* parent = nullptr, bool trackHandle = true);
    static AssetHandleOf<GameObject> InstantiateAsync(const std::string& key, Transform* parent = nullptr,
                                                      bool instantiateInWorldSpace = false, bool trackHandle = true);
    // Destroys an instance made by InstantiateAsync and releases its handle; false for any other object.
    static bool ReleaseInstance(GameObject& instance);

    // Gives a handle back; throws on an invalid (empty or already released) handle.
    static void Release(const AssetHandle& handle) { handle.Release(); }

    // Everything is packaged locally, so a dependency download completes with nothing to fetch.
    static AssetHandle DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle = true);
    static AssetHandle DownloadDependenciesAsync(const std::vector<std::string>& keys, MergeMode mode,
                                                 bool autoReleaseHandle = true);

    // The locations that `key` (an address, GUID or label) stands for; empty when none.
    static AssetHandleOf<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
        const std::string& key, std::type_index type = typeid(void));
    static AssetHandle LoadAssetAsync(const ResourceLocation& location) { return LoadAssetAsync(location.PrimaryKey); }
    static std::vector<std::shared_ptr<IResourceLocator>> ResourceLocators();

    // Runs a custom operation: Execute at once; its handle completes when the operation does.
    template <class T>
    static AssetHandleOf<T> StartOperation(std::shared_ptr<AssetOperation<T>> operation);
    // A handle completed already: succeeded with `result`, or failed when `errorText` is not empty.
    template <class T>
    static AssetHandleOf<T> CreateCompletedOperation(AssetResult<T> result, const std::string& errorText);
    // Completes with the result of the handle that `next` gives once `dependency` has completed.
    template <class T, class S>
    static AssetHandleOf<T> CreateChainOperation(AssetHandleOf<S> dependency,
                                                 std::function<AssetHandleOf<T>(const AssetHandleOf<S>&)> next);

    // The template root registered under `key`, built on first use; throws InvalidKeyException.
    static Ref<GameObject> TemplateRoot(const std::string& key, std::string_view typeName = "platform::GameObject");

    // Control surface (tests and the player).
    static void SetCompletionDelayFrames(int frames);
    static int CompletionDelayFrames();
    // Completes every load waiting for its frame now.
    static void CompleteAll();
    static int PendingCount();
    // Loads (assets, instantiations and scenes) started for `key` since the last Reset.
    static int LoadCount(const std::string& key);
    // Drops pending work and counts and restores the delay; the catalog stays.
    static void Reset();

private:
    static void Schedule(const std::shared_ptr<detail::AssetOpState>& state, std::function<std::shared_ptr<void>()> work);
    static void CountLoad(const std::string& key);
    // An AssetResult of `type` for the value asset under `key`; throws InvalidKeyException.
    static std::shared_ptr<void> LoadValue(const std::string& key, std::type_index type, std::string_view typeName);
};

template <class T>
const AssetType& AssetType::Of() {
    static const AssetType type{typeid(T), std::string(QualifiedTypeName<T>()),
                                [](const std::string& key) { return AssetHandle(AssetSystem::LoadAssetAsync<T>(key)); }};
    return type;
}

template <class T>
AssetHandleOf<T> AssetSystem::LoadAssetAsync(const std::string& key) {
    auto state = detail::NewOperation(typeid(T), std::string(QualifiedTypeName<T>()), "LoadAssetAsync(" + key + ")");
    CountLoad(key);
    Schedule(state, [key]() -> std::shared_ptr<void> {
        if constexpr (std::is_base_of_v<Object, T>) {
            Ref<GameObject> root = TemplateRoot(key, QualifiedTypeName<T>());
            if constexpr (std::is_same_v<T, GameObject>) {
                return std::make_shared<Ref<GameObject>>(root);
            } else {
                Ref<T> component = root->template GetComponent<T>();
                if (!component) throw InvalidKeyException(key, std::string(QualifiedTypeName<T>()));
                return std::make_shared<Ref<T>>(component);
            }
        } else {
            return LoadValue(key, typeid(T), QualifiedTypeName<T>());
        }
    });
    return AssetHandleOf<T>(AssetHandle(state));
}

template <class T>
AssetHandleOf<T> AssetSystem::StartOperation(std::shared_ptr<AssetOperation<T>> operation) {
    auto state = detail::NewOperation(typeid(T), std::string(QualifiedTypeName<T>()), "CustomOperation");
    operation->state_ = state;
    state->keepAlive = operation;
    try {
        operation->Execute();
    } catch (...) {
        detail::CompleteOperation(state, nullptr, std::current_exception());
    }
    return AssetHandleOf<T>(AssetHandle(state));
}

template <class T>
AssetHandleOf<T> AssetSystem::CreateCompletedOperation(AssetResult<T> result, const std::string& errorText) {
    auto state = detail::NewOperation(typeid(T), std::string(QualifiedTypeName<T>()), "CompletedOperation");
    if (errorText.empty())
        detail::CompleteOperation(state, std::make_shared<AssetResult<T>>(std::move(result)), nullptr);
    else
        detail::CompleteOperation(state, nullptr, std::make_exception_ptr(AssetOperationException(errorText)));
    return AssetHandleOf<T>(AssetHandle(state));
}

template <class T, class S>
AssetHandleOf<T> AssetSystem::CreateChainOperation(AssetHandleOf<S> dependency,
                                                   std::function<AssetHandleOf<T>(const AssetHandleOf<S>&)> next) {
    auto state = detail::NewOperation(typeid(T), std::string(QualifiedTypeName<T>()), "ChainOperation");
    // Releasing the chain gives back the dependency and the handle it led to.
    auto inner = std::make_shared<AssetHandle>();
    AssetHandle dep = dependency;
    state->onRelease = [dep, inner] {
        if (dep.IsValid()) dep.Release();
        if (inner->IsValid()) inner->Release();
    };
    std::weak_ptr<detail::AssetOpState> weak = state;
    dependency.OnCompleted([weak, next = std::move(next), inner](const AssetHandleOf<S>& done) {
        auto self = weak.lock();
        if (!self) return;
        if (done.Status() != AsyncOperationStatus::Succeeded) {
            detail::CompleteOperation(self, nullptr, detail::FailureOf(done));
            return;
        }
        AssetHandleOf<T> following;
        try {
            following = next(done);
        } catch (...) {
            detail::CompleteOperation(self, nullptr, std::current_exception());
            return;
        }
        *inner = following;
        if (!following.IsValid()) {
            detail::CompleteOperation(
                self, nullptr, std::make_exception_ptr(AssetOperationException("The chained operation gave an invalid handle.")));
            return;
        }
        following.OnCompleted([self](const AssetHandleOf<T>& last) {
            if (last.Status() == AsyncOperationStatus::Succeeded)
                detail::CompleteOperation(self, std::make_shared<AssetResult<T>>(last.Result()), nullptr);
            else
                detail::CompleteOperation(self, nullptr, detail::FailureOf(last));
        });
    });
    return AssetHandleOf<T>(AssetHandle(state));
}

} // namespace platform
