/*
 * Turns three signals into asset preloads for a target scene. The start and the finish of a scene
 * change are looked up in the preload table by source scene, target scene and phase; a manual
 * request brings its own lists and skips the table. Both ways end in one fan-out that starts the
 * loads kind by kind. Initialize has to run before a signal can have an effect, and Dispose ends
 * the listening.
 */
#include "features/preload/FeaturePreLoadServices.h"

#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture2D.h"

namespace features {
namespace {

// Never instantiated; it only gives the configuration asset kind a type identity of its own.
struct DataAssetTag {};

// Returns a reference, so the empty case needs a string that outlives the call.
const std::string& FirstOf(const std::vector<std::string>& names) {
    static const std::string none;
    return names.empty() ? none : names.front();
}

} // namespace

FeaturePreLoadServices::FeaturePreLoadServices(std::shared_ptr<platform::di::SignalBus> signalBusParam,
                                               std::shared_ptr<foundation::IGameAssets> gameAssetsParam,
                                               std::shared_ptr<FeaturePreloadBlueprint> featurePreloadBlueprintParam)
    : signalBus(std::move(signalBusParam)),
      gameAssets(std::move(gameAssetsParam)),
      featurePreloadBlueprint(std::move(featurePreloadBlueprintParam)) {}

// One object is built on first use and shared by later calls. Its loader passes on the key alone,
// with no type.
const platform::AssetType& FeaturePreLoadServices::DataAssetType() {
    static const platform::AssetType type{typeid(DataAssetTag), "DataAsset",
                                          [](const std::string& key) { return platform::AssetSystem::LoadAssetAsync(key); }};
    return type;
}

// The handlers capture a bare this, so the subscriptions are held as members and must not outlive
// the object.
void FeaturePreLoadServices::Initialize() {
    startSubscription_ = signalBus->Subscribe<ui::StartLoadingNewSceneSignal>(
        [this](const ui::StartLoadingNewSceneSignal& signal) { OnStartLoadNewScene(signal); });
    finishSubscription_ = signalBus->Subscribe<ui::FinishLoadingNewSceneSignal>(
        [this](const ui::FinishLoadingNewSceneSignal& signal) { OnFinishLoadNewScene(signal); });
    manualSubscription_ = signalBus->Subscribe<FeatureManuallyPreloadSignal>(
        [this](const FeatureManuallyPreloadSignal& signal) { OnManuallyPreload(signal); });
}

void FeaturePreLoadServices::Dispose() {
    startSubscription_ = {};
    finishSubscription_ = {};
    manualSubscription_ = {};
}

// Only the first current scene counts as the source, while each target gets its own lookup:
// current A and B with targets C and D checks A to C and A to D.
void FeaturePreLoadServices::OnStartLoadNewScene(const ui::StartLoadingNewSceneSignal& signal) {
    for (const auto& target : signal.TargetScreenName) CheckToPreload(FirstOf(signal.CurrentScreenName), target, true);
}

void FeaturePreLoadServices::OnFinishLoadNewScene(const ui::FinishLoadingNewSceneSignal& signal) {
    for (const auto& target : signal.TargetScreenName) CheckToPreload(FirstOf(signal.CurrentScreenName), target, false);
}

void FeaturePreLoadServices::OnManuallyPreload(const FeatureManuallyPreloadSignal& signal) {
    PreLoadAll(signal.TargetScene, signal.ListGameObject, signal.ListTextures, signal.ListSprite, signal.ListDataAssets,
               signal.ListTextAssets, signal.ListAudioClips);
}

void FeaturePreLoadServices::CheckToPreload(const std::string& currenScene, const std::string& targetScene, bool isStartLoad) {
    for (const auto& entry : *featurePreloadBlueprint) {
        const FeaturePreloadRecord& row = entry.second;
        if (row.SourceScene != currenScene || row.TargetScene != targetScene || row.IsStartLoadBool() != isStartLoad) continue;
        // A request-only row ends the search instead of being passed over, so a later row with the
        // same scenes and flag is not used.
        if (row.IsManuallyLoadOnlyBool()) return;
        PreLoadAll(targetScene, row.ListGameObject, row.ListTextures, row.ListSprite, row.ListDataAssets, row.ListTextAssets,
                   row.ListAudioClips);
        return;
    }
}

void FeaturePreLoadServices::PreLoadAll(const std::string& sceneName, const AssetKeyList& gameObjects,
                                        const AssetKeyList& textures, const AssetKeyList& sprites,
                                        const AssetKeyList& dataAssets, const AssetKeyList& textAssets,
                                        const AssetKeyList& audioClips) {
    PreLoad<platform::GameObject>(sceneName, gameObjects);
    PreLoad<platform::Texture2D>(sceneName, textures);
    PreLoad<platform::Sprite>(sceneName, sprites);
    // Configuration assets share no single C++ type here, so they go in by a runtime asset type.
    PreLoad(DataAssetType(), sceneName, dataAssets);
    PreLoad<platform::TextAsset>(sceneName, textAssets);
    PreLoad<platform::AudioClip>(sceneName, audioClips);
}

void FeaturePreLoadServices::PreLoad(const platform::AssetType& type, const std::string& sceneName, const AssetKeyList& keys) {
    if (!keys || keys->empty()) return;
    // The handles are the asset library's to keep; nothing here waits for them.
    gameAssets->PreloadAsync(type, sceneName, keys);
}

} // namespace features
