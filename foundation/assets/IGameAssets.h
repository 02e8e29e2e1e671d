// IGameAssets: the asset library's contract. Loads assets and scenes by key through one cached
// handle per key, remembers what was loaded for which scene, and releases by key. The loads are
// virtual operations taking an asset type token; the typed forms below wrap them.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/describe.hpp>

#include "platform/assets/AssetReference.h"
#include "platform/assets/AssetSystem.h"
#include "platform/async/Task.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace foundation {

// Key to untyped load handle.
using AssetHandleMap = std::unordered_map<std::string, platform::AssetHandle>;
using SceneHandle = platform::AssetHandleOf<platform::SceneInstance>;

class IGameAssets {
public:
    virtual ~IGameAssets() = default;

    virtual platform::AssetHandle DownloadDependenciesAsync(const platform::AssetLabelReference& label) = 0;
    virtual platform::AssetHandle DownloadDependenciesAsync(
        const std::vector<std::string>& keys, platform::MergeMode mode = platform::MergeMode::Intersection) = 0;
    virtual SceneHandle LoadSceneAsync(const std::string& key,
                                       platform::LoadSceneMode loadMode = platform::LoadSceneMode::Single,
                                       bool activeOnLoad = true) = 0;
    virtual SceneHandle LoadSceneAsync(const platform::AssetReference& reference,
                                       platform::LoadSceneMode loadMode = platform::LoadSceneMode::Single,
                                       bool activeOnLoad = true) = 0;
    virtual SceneHandle UnloadSceneAsync(const std::string& key) = 0;
    virtual SceneHandle UnloadSceneAsync(const platform::AssetReference& reference) = 0;
    virtual platform::Task<> UnloadUnusedAssets(const std::string& sceneName) = 0;
    // One handle per key, in key order. No list (nullopt): ArgumentNullException; an empty one:
    // ArgumentException, both naming "keys".
    virtual std::vector<platform::AssetHandle> PreloadAsync(const platform::AssetType& type,
                                                            const std::string& targetScene,
                                                            const std::optional<std::vector<std::string>>& keys) = 0;
    virtual platform::AssetHandleOf<std::vector<platform::AssetHandle>> LoadAssetsByLabelAsync(const std::string& label) = 0;
    virtual platform::AssetHandle LoadAssetAsync(const platform::AssetType& type, const std::string& key,
                                                 bool isAutoUnload = true, const std::string& targetScene = "") = 0;
    virtual platform::AssetHandle LoadAssetAsync(const platform::AssetType& type,
                                                 const platform::AssetReference& reference, bool isAutoUnload = true) = 0;
    // The load of `key`, completed (waited for at once when it is not done yet).
    virtual platform::AssetHandle ForceLoadAsset(const platform::AssetType& type, const std::string& key,
                                                 bool isAutoUnload = true) = 0;
    virtual void ReleaseAsset(const std::string& key) = 0;
    virtual void ReleaseAsset(const platform::AssetReference& reference) = 0;
    virtual platform::Task<platform::Ref<platform::GameObject>> InstantiateAsync(
        const std::string& key, platform::Vector3 position, platform::Vector3 rotation,
        platform::Transform* parent = nullptr, bool trackHandle = true) = 0;
    virtual bool DestroyGameObject(platform::GameObject& gameObject) = 0;
    // The live map of loads in flight (not a copy).
    virtual AssetHandleMap& GetLoadingAssets() = 0;

    template <class T>
    platform::AssetHandleOf<T> LoadAssetAsync(const std::string& key, bool isAutoUnload = true,
                                              const std::string& targetScene = "") {
        return platform::AssetHandleOf<T>(LoadAssetAsync(platform::AssetType::Of<T>(), key, isAutoUnload, targetScene));
    }
    template <class T>
    platform::AssetHandleOf<T> LoadAssetAsync(const platform::AssetReference& reference, bool isAutoUnload = true) {
        return platform::AssetHandleOf<T>(LoadAssetAsync(platform::AssetType::Of<T>(), reference, isAutoUnload));
    }
    // The asset itself; the empty value when the load failed.
    template <class T>
    platform::AssetResult<T> ForceLoadAsset(const std::string& key, bool isAutoUnload = true) {
        return platform::AssetHandleOf<T>(ForceLoadAsset(platform::AssetType::Of<T>(), key, isAutoUnload)).Result();
    }
    template <class T>
    std::vector<platform::AssetHandleOf<T>> PreloadAsync(const std::string& targetScene,
                                                         const std::optional<std::vector<std::string>>& keys) {
        std::vector<platform::AssetHandleOf<T>> out;
        for (auto& h : PreloadAsync(platform::AssetType::Of<T>(), targetScene, keys)) out.emplace_back(h);
        return out;
    }
};
BOOST_DESCRIBE_STRUCT(IGameAssets, (), ())

} // namespace foundation
