/*
 * Assembles the game's scenes and registers what the game loads by key. One function template
 * builds either scene: it makes the UI root, lets a callback place standing views in it, then
 * creates a scene context whose installer receives that root. The project toast is made apart from
 * the scenes, on its own canvas, from a template that RegisterGameContent registers.
 */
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
#include "ui/root/RootUICanvasBuilder.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
namespace pui = platform::ui;

template <class SceneInstaller>
void BuildScene(void (*standViews)(ui::RootUICanvas&) = nullptr) {
    Ref<ui::RootUICanvas> root = ui::BuildRootUICanvas();
    // The standing views are built before the scene context is created, so they are already in the
    // tree when the installer runs.
    if (standViews) standViews(*root);
    auto context = GameObject::Create("SceneContext").AddComponent<platform::SceneContext>();
    // The root is captured by value because the context keeps this lambda after BuildScene has
    // returned and its local is gone.
    context->installers.push_back([root](platform::di::DiContainer& container) {
        SceneInstaller installer(root);
        container.Install(installer);
    });
}

} // namespace

void RegisterGameScenes(platform::AssetCatalog& catalog) {
    // Goes to the packaged resources and not to the catalog passed in, so it is found by its
    // resource path.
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
    // The toast becomes a child of this canvas below, so keeping the canvas across scene loads
    // keeps the toast with it.
    platform::DontDestroyOnLoad(canvasObject);
    // The template root is dereferenced at once, so the toast template has to be registered before
    // this function is called.
    auto& toastRoot = platform::Instantiate(*platform::AssetSystem::TemplateRoot(FeatureToastKey), &canvasObject.transform());
    return Ref<features::FeatureToastController>(toastRoot.GetComponent<features::FeatureToastController>());
}

} // namespace content
