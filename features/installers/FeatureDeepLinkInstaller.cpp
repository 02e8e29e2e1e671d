/*
 * Binds FeatureDeepLinkService through its interfaces only, gives it the largest 32-bit integer,
 * 2147483647, as its execution order, and declares FeatureDeepLinkActiveSignal on the same
 * container.
 */
#include "features/installers/FeatureDeepLinkInstaller.h"

#include "features/services/FeatureDeepLinkService.h"
#include "features/signals/FeatureSignals.h"
#include "platform/di/Binder.h"

namespace features {

void FeatureDeepLinkInstaller::InstallBindings() {
    auto& container = Container();
    container.BindInterfacesTo<FeatureDeepLinkService>().AsSingle().NonLazy();
    container.BindExecutionOrder<FeatureDeepLinkService>(DeepLinkExecutionOrder);
    container.DeclareSignal<FeatureDeepLinkActiveSignal>();
}

} // namespace features
