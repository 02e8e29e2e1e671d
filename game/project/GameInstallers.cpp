#include "game/project/GameInstallers.h"

#include "features/conditions/ConditionInstaller.h"
#include "features/installers/FeaturesInstaller.h"
#include "features/timemark/TimeMarkInstaller.h"
#include "foundation/audio/IAudioService.h"
#include "foundation/binding/BindingUtils.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/controller/GameController.h"
#include "game/controller/IReloadOnGameReset.h"
#include "game/internet/CheckInternetService.h"
#include "game/loading/LoadingScreenPresenter.h"
#include "game/menu/MainMenuPresenter.h"
#include "game/progress/GameProgressDataController.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/stage/GameStageServices.h"
#include "game/state/GameDataState.h"
#include "game/gamestates/GameStartSignal.h"
#include "game/gamestates/GameStateMachine.h"
#include "platform/context/EngineProviders.h"
#include "platform/ui/EventSystem.h"
#include "ui/root/ExtensionMethod.h"
#include "ui/root/KeystoneInstaller.h"
#include "ui/screenflow/ScreenManager.h"

namespace game {

void GameProjectInstaller::InstallBindings() {
    auto& container = Container();
    container.Install<SignalDeclarationInstaller>();
    container.Install<ui::KeystoneInstaller>();
    container.Install<features::FeaturesInstaller>(featureToastController);
    container.Install<features::ConditionInstaller>();
    container.Install<features::TimeMarkInstaller>();
    // The game never lets the screen manager handle the back key itself: its object stays inactive.
    if (auto screenManager = container.Resolve<ui::ScreenManager>()) screenManager->gameObject().SetActive(false);
    container.Bind<platform::ui::EventSystem>()
        .FromProvider<platform::ui::EventSystem>(
            platform::FromComponentInNewPrefabResource<platform::ui::EventSystem>(EventSystemResourcePath))
        .AsCached()
        .NonLazy();
    container.BindInterfacesAndSelfTo<GameDataState>().AsCached().NonLazy();
    // Every holder of the contract gets the game's service; the kit's keeps its initialise and
    // dispose hooks, so it still follows the stored volume levels.
    container.Unbind<foundation::IAudioService>();
    container.Bind<foundation::IAudioService>().To<AudioServiceGroovlin>().AsCached().NonLazy();
    // The stage's narrow contracts, answered by the feature template's ads facade and time marks.
    container.Bind<IGameAdsServices>().To<FeatureGameAdsServices>().AsCached();
    container.Bind<IGameTimeMarks>().To<FeatureGameTimeMarks>().AsCached();
}

void LoadingSceneInstaller::InstallBindings() {
    BaseSceneInstallerTemplate::InstallBindings();
    // The loading screen's view already stands in the scene; the screen opens itself and drives the loading.
    ui::ExtensionMethod::InitScreenManually<LoadingScreenPresenter>(Container());
}

void MainSceneInstaller::InstallBindings() {
    BaseSceneInstallerTemplate::InstallBindings();
    auto& container = Container();
    container.DeclareSignal<GameStartSignal>();
    container.Install<GameStateMachineInstaller>();
    // The carousel's view already stands in the scene under the UI root.
    ui::ExtensionMethod::InitScreenManually<MainMenuPresenter>(container);
    container.BindInterfacesAndSelfTo<SkeletonSkinService>().AsSingle().NonLazy();
    container.BindInterfacesAndSelfTo<GameController>().AsSingle().NonLazy();
    container.BindInterfacesAndSelfTo<CheckInternetService>().AsSingle().NonLazy();
    // The project holds another controller over the same record; inside the scene this one serves.
    container.BindInterfacesAndSelfTo<GameProgressDataController>().AsSingle().NonLazy();
    foundation::BindingUtils::BindAllDerivedTypes<IReloadOnGameReset>(container);
}

} // namespace game
