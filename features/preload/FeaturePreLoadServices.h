// FeaturePreLoadServices: loads assets ahead of a scene change as the preload table prescribes,
// and on a screen's request, for the target scene; the asset library unloads them again when that
// scene is left. Loads are started, never awaited here.
#pragma once

#include <memory>
#include <string>

#include "features/blueprints/FeaturePreloadBlueprint.h"
#include "features/signals/FeatureSignals.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace features {

class FeaturePreLoadServices : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::IGameAssets, FeaturePreloadBlueprint>;
    FeaturePreLoadServices(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::IGameAssets> gameAssets,
                           std::shared_ptr<FeaturePreloadBlueprint> featurePreloadBlueprint);

    void Initialize() override;
    void Dispose() override;

    // Preloads, for `targetScene`, the lists of the first row from `currenScene` to `targetScene`
    // whose start flag is `isStartLoad`, unless that row is for requests only.
    void CheckToPreload(const std::string& currenScene, const std::string& targetScene, bool isStartLoad);

    // Starts the loads of `keys` as T for `sceneName`; none or no keys load nothing.
    template <class T>
    void PreLoad(const std::string& sceneName, const AssetKeyList& keys) {
        PreLoad(platform::AssetType::Of<T>(), sceneName, keys);
    }
    void PreLoad(const platform::AssetType& type, const std::string& sceneName, const AssetKeyList& keys);

    // The asset kind of configuration assets, which load as the type each was registered with.
    static const platform::AssetType& DataAssetType();

private:
    void OnStartLoadNewScene(const ui::StartLoadingNewSceneSignal& signal);
    void OnFinishLoadNewScene(const ui::FinishLoadingNewSceneSignal& signal);
    void OnManuallyPreload(const FeatureManuallyPreloadSignal& signal);
    void PreLoadAll(const std::string& sceneName, const AssetKeyList& gameObjects, const AssetKeyList& textures,
                    const AssetKeyList& sprites, const AssetKeyList& dataAssets, const AssetKeyList& textAssets,
                    const AssetKeyList& audioClips);

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<foundation::IGameAssets> gameAssets;
    std::shared_ptr<FeaturePreloadBlueprint> featurePreloadBlueprint;
    platform::Subscription startSubscription_, finishSubscription_, manualSubscription_;
};

} // namespace features
