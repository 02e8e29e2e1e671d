#include "content/game/GameScenes.h"

#include <string>

#include "content/features/FeatureAdsContent.h"
#include "content/features/FeatureLoadingContent.h"
#include "content/game/GamePopupsContent.h"
#include "content/game/MainMenuContent.h"
#include "content/game/StageContent.h"
#include "content/ui/ScreenFlowContent.h"
#include "foundation/audio/AudioService.h"
#include "game/project/GameInstallers.h"
#include "platform/audio/AudioSource.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "ui/root/RootUICanvas.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
namespace pui = platform::ui;

Ref<ui::RootUICanvas> BuildRootUICanvas() {
    auto& canvasObject = GameObject::Create("RootUICanvas");
    canvasObject.AddComponent<pui::Canvas>();
    auto root = canvasObject.AddComponent<ui::RootUICanvas>();
    Ref<platform::Transform> layers[3];
    const char* names[3] = {"ScreenLayer", "ClosedLayer", "OverlayLayer"};
    for (int i = 0; i < 3; ++i) {
        auto& layer = GameObject::Create(names[i], &canvasObject.transform());
        pui::EnsureRect(layer)->StretchToParent();
        layers[i] = Ref<platform::Transform>(&layer.transform());
    }
    // Parked views stay out of sight and out of reach.
    auto closedGroup = layers[1]->gameObject().AddComponent<pui::CanvasGroup>();
    closedGroup->alpha = 0;
    closedGroup->blocksRaycasts = false;
    root->rootUIShowTransform = layers[0];
    root->rootUIClosedTransform = layers[1];
    root->rootUIOverlayTransform = layers[2];
    return root;
}

template <class SceneInstaller>
void BuildScene(void (*standViews)(ui::RootUICanvas&) = nullptr) {
    Ref<ui::RootUICanvas> root = BuildRootUICanvas();
    if (standViews) standViews(*root);
    auto context = GameObject::Create("SceneContext").AddComponent<platform::SceneContext>();
    context->installers.push_back([root](platform::di::DiContainer& container) {
        SceneInstaller installer(root);
        container.Install(installer);
    });
}

} // namespace

void RegisterGameScenes(platform::AssetCatalog& catalog) {
    platform::Resources::RegisterTemplate(game::EventSystemResourcePath,
                                          [](GameObject& root) { root.AddComponent<pui::EventSystem>(); });
    catalog.RegisterScene(LoadingSceneName, [](platform::Scene) {
        BuildScene<game::LoadingSceneInstaller>([](ui::RootUICanvas& root) { BuildFeatureLoadingScreenView(*root.RootUIShowTransform()); });
    });
    catalog.RegisterScene(MainSceneName, [](platform::Scene) {
        BuildScene<game::MainSceneInstaller>([](ui::RootUICanvas& root) { BuildMainMenuView(root); });
    });
}

void RegisterGameContent(platform::AssetCatalog& catalog) {
    RegisterScreenFlowContent(catalog);
    RegisterStageContent(catalog);
    RegisterGamePopupContent(catalog);
    RegisterFeatureAdsContent(catalog);
    RegisterFeatureLoadingContent(catalog);
    RegisterMainMenuContent(catalog);
    // The pooled source the audio service plays music and sounds on.
    catalog.RegisterTemplate(foundation::AudioService::AudioSourceKey, [](GameObject& root) { root.AddComponent<platform::AudioSource>(); });
    RegisterGameScenes(catalog);
}

Ref<features::FeatureToastController> BuildProjectToast() {
    auto& canvasObject = GameObject::Create("ProjectCanvas");
    // Above the scenes' UI roots.
    canvasObject.AddComponent<pui::Canvas>()->sortingOrder = 100;
    pui::EnsureRect(canvasObject);
    platform::DontDestroyOnLoad(canvasObject);
    auto& toastRoot = platform::Instantiate(*platform::AssetSystem::TemplateRoot(FeatureToastKey), &canvasObject.transform());
    return Ref<features::FeatureToastController>(toastRoot.GetComponent<features::FeatureToastController>());
}

} // namespace content
