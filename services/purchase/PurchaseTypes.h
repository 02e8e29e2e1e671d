// The records of the purchase contract: what kind of product a store id sells, the product as the
// game hands it to the store, and the store's own data of a product.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>

#include "blueprint/converters/Decimal.h"

namespace services {

enum class ProductType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };
BOOST_DESCRIBE_ENUM(ProductType, Consumable, NonConsumable, Subscription)

struct IAPModel {
    // The store's product id.
    std::string Id;
    services::ProductType ProductType = services::ProductType::Consumable;
};
BOOST_DESCRIBE_STRUCT(IAPModel, (), (Id, ProductType))

struct ProductData {
    std::string Id;
    blueprint::Decimal Price;
    std::string CurrencyCode;
};
BOOST_DESCRIBE_STRUCT(ProductData, (), (Id, Price, CurrencyCode))

} // namespace services
