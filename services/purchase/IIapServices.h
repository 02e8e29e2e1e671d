// The one road to in-app purchases, so that the game's purchase facade depends on no store.
// Callbacks may run inside the call that takes them.
#pragma once

#include <boost/describe.hpp>

#include <functional>
#include <map>
#include <string>

#include "services/purchase/PurchaseTypes.h"

namespace services {

class IIapServices {
public:
    using ProductCallback = std::function<void(const std::string& productId)>;

    virtual ~IIapServices() = default;

    // iapPack: product id to product; environment: the store environment ("production").
    virtual void InitIapServices(const std::map<std::string, IAPModel>& iapPack, const std::string& environment) = 0;
    virtual void BuyProductID(const std::string& productId, ProductCallback onComplete, ProductCallback onFailed) = 0;
    // The display price.
    virtual std::string GetPriceById(const std::string& productId, const std::string& defaultPrice) = 0;
    virtual void RestorePurchases(std::function<void()> onComplete) = 0;
    virtual bool IsProductOwned(const std::string& productId) = 0;
    virtual ProductData GetProductData(const std::string& productId) = 0;
};
BOOST_DESCRIBE_STRUCT(IIapServices, (), ())

} // namespace services
