#include "services/purchase/IapInstaller.h"

#include "services/purchase/DummyIapServices.h"
#include "services/purchase/PurchaseSignals.h"

namespace services {

void IapInstaller::InstallBindings() {
    auto& container = Container();
    // Users of IIapServices depend on the interface alone, so this line decides which store they
    // get.
    container.Bind<IIapServices>().To<DummyIapServices>().AsCached().NonLazy();
    container.DeclareSignal<OnRestorePurchaseCompleteSignal>();
    container.DeclareSignal<OnStartDoingIAPSignal>();
    container.DeclareSignal<OnIAPPurchaseSuccessSignal>();
    container.DeclareSignal<OnIAPPurchaseFailedSignal>();
}

} // namespace services
