// GameAssets: the asset library. One load handle per key, shared by every asker; the keys loaded
// for each scene, released when that scene's unused assets are unloaded; release by key with a
// console warning for a key it does not hold. Lines go to the engine console.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/assets/IGameAssets.h"

namespace foundation {

class GameAssets : public IGameAssets {
public:
    GameAssets();
    ~GameAssets() override;
    GameAssets(const GameAssets&) = delete;
    GameAssets& operator=(const GameAssets&) = delete;

    using IGameAssets::ForceLoadAsset;
    using IGameAssets::LoadAssetAsync;
    using IGameAssets::PreloadAsync;

    platform::AssetHandle DownloadDependenciesAsync(const platform::AssetLabelReference& label) final;
    platform::AssetHandle DownloadDependenciesAsync(const std::vector<std::string>& keys,
                                                    platform::MergeMode mode = platform::MergeMode::Intersection) final;
    SceneHandle LoadSceneAsync(const std::string& key, platform::LoadSceneMode loadMode = platform::LoadSceneMode::Single,
                               bool activeOnLoad = true) final;
    SceneHandle LoadSceneAsync(const platform::AssetReference& reference,
                               platform::LoadSceneMode loadMode = platform::LoadSceneMode::Single,
                               bool activeOnLoad = true) final;
    SceneHandle UnloadSceneAsync(const std::string& key) final;
    SceneHandle UnloadSceneAsync(const platform::AssetReference& reference) final;
    platform::Task<> UnloadUnusedAssets(const std::string& sceneName) final;
    std::vector<platform::AssetHandle> PreloadAsync(const platform::AssetType& type, const std::string& targetScene,
                                                    const std::optional<std::vector<std::string>>& keys) final;
    platform::AssetHandleOf<std::vector<platform::AssetHandle>> LoadAssetsByLabelAsync(const std::string& label) final;
    // The one overridable load: the reference form, ForceLoadAsset and PreloadAsync go through it.
    platform::AssetHandle LoadAssetAsync(const platform::AssetType& type, const std::string& key,
                                         bool isAutoUnload = true, const std::string& targetScene = "") override;
    platform::AssetHandle LoadAssetAsync(const platform::AssetType& type, const platform::AssetReference& reference,
                                         bool isAutoUnload = true) final;
    platform::AssetHandle ForceLoadAsset(const platform::AssetType& type, const std::string& key,
                                         bool isAutoUnload = true) final;
    void ReleaseAsset(const std::string& key) final;
    void ReleaseAsset(const platform::AssetReference& reference) final;
    platform::Task<platform::Ref<platform::GameObject>> InstantiateAsync(const std::string& key, platform::Vector3 position,
                                                                        platform::Vector3 rotation,
                                                                        platform::Transform* parent = nullptr,
                                                                        bool trackHandle = true) final;
    bool DestroyGameObject(platform::GameObject& gameObject) final;
    AssetHandleMap& GetLoadingAssets() final { return *loadingAssets; }

    // Read access for diagnostics and tests.
    const AssetHandleMap& LoadedAssets() const { return *loadedAssets; }
    const AssetHandleMap& LoadedScenes() const { return loadedScenes; }
    const std::unordered_map<std::string, std::vector<std::string>>& AssetsAutoUnloadByScene() const {
        return assetsAutoUnloadByScene;
    }

private:
    platform::AssetHandle InternalLoadAsync(AssetHandleMap& cache, std::type_index type, std::string_view typeName,
                                            const std::function<platform::AssetHandle()>& start, const std::string& key,
                                            bool isAutoUnload = true, const std::string& targetScene = "");
    std::pair<bool, platform::AssetHandle> TryRemoveAsyncOperationHandleAsset(const std::string& key);
    void TrackingAssetByScene(const std::string& key, const std::string& targetScene = "");
    void CheckRuntimeKey(const std::string&) const {}
    void CheckRuntimeKey(const platform::AssetReference& reference) const;
    platform::Task<> UnloadUnusedAssetsRoutine(std::string sceneName);

    // The maps of loads are shared with label loading, which registers into them.
    std::shared_ptr<AssetHandleMap> loadingAssets;
    std::shared_ptr<AssetHandleMap> loadedAssets;
    AssetHandleMap loadedScenes;
    std::unordered_map<std::string, std::vector<std::string>> assetsAutoUnloadByScene;
    // Completion steps that outlive the library find it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
BOOST_DESCRIBE_STRUCT(GameAssets, (IGameAssets), ())

} // namespace foundation
