// The purchase signals. The stub store raises none of them; a real store raises them around a purchase.
#pragma once

#include <boost/describe.hpp>

#include <string>
#include <utility>

namespace services {

struct OnRestorePurchaseCompleteSignal {
    std::string ProductID;
    OnRestorePurchaseCompleteSignal() = default;
    explicit OnRestorePurchaseCompleteSignal(std::string productId) : ProductID(std::move(productId)) {}
};
BOOST_DESCRIBE_STRUCT(OnRestorePurchaseCompleteSignal, (), (ProductID))

struct OnStartDoingIAPSignal {};
BOOST_DESCRIBE_STRUCT(OnStartDoingIAPSignal, (), ())

struct OnIAPPurchaseSuccessSignal {
    std::string ProductId;
};
BOOST_DESCRIBE_STRUCT(OnIAPPurchaseSuccessSignal, (), (ProductId))

struct OnIAPPurchaseFailedSignal {
    std::string ProductId;
    std::string Error;
    OnIAPPurchaseFailedSignal() = default;
    OnIAPPurchaseFailedSignal(std::string productId, std::string error)
        : ProductId(std::move(productId)), Error(std::move(error)) {}
};
BOOST_DESCRIBE_STRUCT(OnIAPPurchaseFailedSignal, (), (ProductId, Error))

} // namespace services
