/*
 * Wires the kit together by registering how each service is made and which signals the bus
 * carries. Shared foundation services are bound directly, while larger areas are delegated to
 * nested installers. Services marked NonLazy are created when the container starts, and the rest
 * wait until something asks for them. SceneDirector, for example, is bound in the nested
 * screen-flow installer but takes its IGameAssets from the binding made here.
 */
#include "ui/root/KeystoneInstaller.h"

#include "blueprint/flow/BlueprintServicesInstaller.h"
#include "foundation/application/ApplicationServiceInstaller.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/helpers/Fps.h"
#include "foundation/models/PlayerState.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/RecordStoreBinding.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/context/EngineProviders.h"
#include "ui/images/LoadImageHelper.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/screenflow/ScreenManager.h"
#include "ui/timers/AutoCooldownTimer.h"

namespace ui {

void KeystoneInstaller::InstallBindings() {
    auto& container = Container();
    // Every container carries its signal bus from the start; nothing to install for it.
    container.Bind<foundation::PlinthConfig>()
        .FromProvider<foundation::PlinthConfig>(
            platform::FromResource<foundation::PlinthConfig>(foundation::PlinthConfig::ResourcePath))
        .AsSingle()
        .NonLazy();
    // Consumers depend on the interface, so the implementation can be swapped here without
    // touching them.
    container.Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
    container.Bind<foundation::ObjectPoolManager>().AsCached().NonLazy();
    container.BindInterfacesTo<foundation::AudioService>().AsCached().NonLazy();
    foundation::BindLogAndRecordStore(container);
    container.DeclareSignal<foundation::UserDataLoadedSignal>();
    container.Bind<foundation::PlayerState>().AsCached();
    // Fps is a component and needs an object to live on, so a provider creates one. NonLazy
    // matters because it has to exist even if nothing resolves it.
    container.Bind<foundation::Fps>()
        .FromProvider<foundation::Fps>(platform::NewComponentOnNewGameObject<foundation::Fps>())
        .AsCached()
        .NonLazy();
    container.Bind<LoadImageHelper>().AsCached();
    container.Install<blueprint::BlueprintServicesInstaller>();
    container.Install<ScreenFlowInstaller>();
    container.Install<foundation::ApplicationServiceInstaller>();
    container.Install<GameQueueActionInstaller>();
}

void ScreenFlowInstaller::InstallBindings() {
    auto& container = Container();
    container.Bind<SceneDirector>().AsCached();
    // One component answers to all three types, so callers of IScreenManager and the container's
    // disposal reach the same instance. Splitting this into separate bindings could produce a
    // second manager with its own screens and roots.
    container.Bind<IScreenManager, platform::di::IDisposable, ScreenManager>()
        .FromProvider<ScreenManager>(platform::NewComponentOnNewGameObject<ScreenManager>())
        .AsSingle()
        .NonLazy();
    container.DeclareSignal<StartLoadingNewSceneSignal>();
    container.DeclareSignal<FinishLoadingNewSceneSignal>();
    container.DeclareSignal<ScreenCloseSignal>();
    container.DeclareSignal<ScreenShowSignal>();
    container.DeclareSignal<ScreenHideSignal>();
    // ExtensionMethod::InitScreenManually fires this one once a presenter for a view already in
    // the scene has been initialised.
    container.DeclareSignal<ManualInitScreenSignal>();
    container.DeclareSignal<ScreenSelfDestroyedSignal>();
    container.DeclareSignal<PopupShowedSignal>();
    container.DeclareSignal<PopupHiddenSignal>();
    container.DeclareSignal<PopupBlurBgShowedSignal>();
    container.BindFactory<AutoCooldownTimer>().AsTransient();
}

} // namespace ui
