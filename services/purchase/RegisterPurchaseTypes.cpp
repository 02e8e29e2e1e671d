/*
 * Adds the purchase records, the store contract with its stub and the purchase signals to the
 * caller's type registry; the enum ProductType gets no entry of its own.
 */
#include "services/purchase/RegisterPurchaseTypes.h"

#include "services/purchase/DummyIapServices.h"
#include "services/purchase/PurchaseSignals.h"

namespace services {

void RegisterPurchaseTypes(platform::TypeRegistry& registry) {
    registry.Register<IAPModel>();
    registry.Register<ProductData>();
    registry.Register<IIapServices>();
    registry.Register<DummyIapServices>();
    registry.Register<OnRestorePurchaseCompleteSignal>();
    registry.Register<OnStartDoingIAPSignal>();
    registry.Register<OnIAPPurchaseSuccessSignal>();
    registry.Register<OnIAPPurchaseFailedSignal>();
}

} // namespace services
