/*
 * Checks the stub in-app store, first by itself and then as the container hands it out. The first
 * two tests call DummyIapServices directly and check straight after each call, so its callbacks
 * must have run before the call returns. The last test goes through type registration,
 * IapInstaller, Start and Resolve, in that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/RegisterTypes.h"
#include "services/purchase/DummyIapServices.h"
#include "services/purchase/IapInstaller.h"
#include "services/purchase/PurchaseSignals.h"

namespace {

using services::DummyIapServices;
using services::IIapServices;

TEST(DummyIapServices, BuyingCompletesWithTheProductIdBeforeReturningAndNeverFails) {
    DummyIapServices store;
    std::vector<std::string> completed;
    int failed = 0;
    store.BuyProductID(
        "com.groovlin.removeads", [&](const std::string& id) { completed.push_back(id); },
        [&](const std::string&) { ++failed; });
    EXPECT_EQ(completed, std::vector<std::string>{"com.groovlin.removeads"});
    EXPECT_EQ(failed, 0);
    // Without callbacks nothing is called and nothing fails.
    store.BuyProductID("any", nullptr, nullptr);

    int restored = 0;
    store.RestorePurchases([&] { ++restored; });
    // A null callback must be accepted, and the count stays 1 because only the call above passed
    // something to run.
    store.RestorePurchases(nullptr);
    EXPECT_EQ(restored, 1);
}

TEST(DummyIapServices, AnswersAFixedPriceOwnershipAndAnEmptyProduct) {
    DummyIapServices store;
    store.InitIapServices({{"coins", {"coins", services::ProductType::Consumable}}}, "production");
    // This id was not among those given to InitIapServices, and the second argument is "$0.99",
    // yet the answer is still "$2.99": neither argument changes the price.
    EXPECT_EQ(store.GetPriceById("unknown.product", "$0.99"), "$2.99");
    EXPECT_EQ(store.GetPriceById("coins", ""), "$2.99");
    EXPECT_TRUE(store.IsProductOwned("never.bought"));
    services::ProductData data = store.GetProductData("coins");
    EXPECT_EQ(data.Id, "");
    EXPECT_EQ(data.CurrencyCode, "");
    EXPECT_EQ(data.Price, blueprint::Decimal::FromInt64(0));
}

TEST(IapInstaller, BindsTheStubStoreOnceAndDeclaresThePurchaseSignals) {
    services::RegisterTypes(platform::TypeRegistry::Instance());
    auto container = platform::di::DiContainer::Create();
    container->Install<services::IapInstaller>();
    container->Start();
    auto store = container->Resolve<IIapServices>();
    EXPECT_NE(dynamic_cast<DummyIapServices*>(store.get()), nullptr);
    // Shared pointers compare by address, so this holds only if both calls to Resolve return the
    // same instance.
    EXPECT_EQ(store, container->Resolve<IIapServices>());
    auto& bus = container->Signals();
    EXPECT_TRUE(bus.IsDeclared<services::OnRestorePurchaseCompleteSignal>());
    EXPECT_TRUE(bus.IsDeclared<services::OnStartDoingIAPSignal>());
    EXPECT_TRUE(bus.IsDeclared<services::OnIAPPurchaseSuccessSignal>());
    EXPECT_TRUE(bus.IsDeclared<services::OnIAPPurchaseFailedSignal>());
    container->Dispose();
}

} // namespace
