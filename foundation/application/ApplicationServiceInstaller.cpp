/*
 * Binds MinimizeAppService as a single component on a new game object and declares the three
 * signals it fires.
 */
#include "foundation/application/ApplicationServiceInstaller.h"

#include "foundation/application/MinimizeAppService.h"
#include "platform/context/EngineProviders.h"

namespace foundation {

void ApplicationServiceInstaller::InstallBindings() {
    // NonLazy creates the service without waiting for a request, since its work is started by
    // engine callbacks.
    Container()
        .Bind<MinimizeAppService>()
        .FromProvider<MinimizeAppService>(platform::NewComponentOnNewGameObject<MinimizeAppService>())
        .AsSingle()
        .NonLazy();
    Container().DeclareSignal<ApplicationPauseSignal>();
    Container().DeclareSignal<ApplicationQuitSignal>();
    Container().DeclareSignal<UpdateTimeAfterFocusSignal>();
}

} // namespace foundation
