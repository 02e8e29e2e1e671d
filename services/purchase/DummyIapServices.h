// The stand-in store: every purchase and restore completes at once, every product is owned and
// costs "$2.99". It keeps no state.
#pragma once

#include <boost/describe.hpp>

#include "services/purchase/IIapServices.h"

namespace services {

class DummyIapServices : public IIapServices {
public:
    void InitIapServices(const std::map<std::string, IAPModel>& iapPack, const std::string& environment) override;
    // Calls onComplete (when given) before it returns; never calls onFailed.
    void BuyProductID(const std::string& productId, ProductCallback onComplete, ProductCallback onFailed) override;
    std::string GetPriceById(const std::string& productId, const std::string& defaultPrice) override;
    void RestorePurchases(std::function<void()> onComplete) override;
    bool IsProductOwned(const std::string& productId) override;
    // A record without id or currency code and with price 0.
    ProductData GetProductData(const std::string& productId) override;
};
BOOST_DESCRIBE_STRUCT(DummyIapServices, (IIapServices), ())

} // namespace services
