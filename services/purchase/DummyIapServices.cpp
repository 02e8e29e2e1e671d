/*
 * Answers store calls with fixed results and contacts no store.
 */
#include "services/purchase/DummyIapServices.h"

namespace services {

void DummyIapServices::InitIapServices(const std::map<std::string, IAPModel>&, const std::string&) {}

void DummyIapServices::BuyProductID(const std::string& productId, ProductCallback onComplete, ProductCallback) {
    // Calling an empty std::function throws, so a caller may leave the callback out only because
    // of this check.
    if (onComplete) onComplete(productId);
}

// Both arguments are ignored, so the caller's default price is not returned.
std::string DummyIapServices::GetPriceById(const std::string&, const std::string&) { return "$2.99"; }

void DummyIapServices::RestorePurchases(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

bool DummyIapServices::IsProductOwned(const std::string&) { return true; }

ProductData DummyIapServices::GetProductData(const std::string&) { return ProductData{}; }

} // namespace services
