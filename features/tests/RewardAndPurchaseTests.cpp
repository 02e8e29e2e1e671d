#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/controllers/FeatureIAPOwnerPackControllerData.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/iap/FeatureIapServices.h"
#include "features/rewarddispatch/FeatureRewardExecutors.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"
#include "features/tests/AdsFacadeSupport.h"
#include "features/tests/FeatureProjectFixture.h"
#include "platform/engine/Engine.h"
#include "services/analytics/AnalyticsEvents.h"
#include "services/purchase/DummyIapServices.h"

namespace {

using namespace features;
using featuretest::SignalLog;

// Keeps every event it is given.
class RecordingAnalytics : public services::IAnalyticServices {
public:
    services::UserProperties& UserProperties() override { return properties; }
    void Start() override {}
    void Track(std::shared_ptr<services::IEvent> trackedEvent) override { events.push_back(std::move(trackedEvent)); }
    services::UserProperties properties{*this};
    std::vector<std::shared_ptr<services::IEvent>> events;
};

// The stub store, keeping the product list it was handed and counting the purchases it ran.
class RecordingStore : public services::DummyIapServices {
public:
    // Keeps its arguments and does not call the base, so the stub's own setup is not run.
    void InitIapServices(const std::map<std::string, services::IAPModel>& iapPack, const std::string& environment) override {
        products = iapPack;
        this->environment = environment;
    }
    // Counts the call, then lets the stub carry the purchase out and call back. A count of 0
    // therefore proves that the store was not reached.
    void BuyProductID(const std::string& productId, ProductCallback onComplete, ProductCallback onFailed) override {
        ++purchases;
        DummyIapServices::BuyProductID(productId, std::move(onComplete), std::move(onFailed));
    }
    std::map<std::string, services::IAPModel> products;
    std::string environment;
    int purchases = 0;
};

// Builds a project with one currency, two items and three shop packs, one of them for another
// platform.
class RewardAndPurchaseTest : public featuretest::FeatureProjectTest {
protected:
    // The tables are set in the constructor so that they are ready before SetUp starts the
    // project.
    RewardAndPurchaseTest() {
        currencyCsv =
            "Id,Name,IconAddressable,Max,FlyingObject\n"
            "Coin,Coins,Icons/coin,1000,FlyingItems/coin\n";
        itemCsv =
            "Id,Name,Description,ImageAddress,Category,IsDefaultItem\n"
            "speaker-1,Garage,,Speakers/1,Speaker,true\n"
            "speaker-2,Lab,,Speakers/2,Speaker,false\n";
        shopCsv =
            "Id,UnlockType,CurrencyID,Price\n"
            "speaker-2,SoftCurrency,Coin,500\n";
    }
    void SetUp() override {
        platform::Engine::Reset();
        FeatureProjectTest::SetUp();
        // The order matters: the project starts, the loaded tables are reported, and only then is
        // the signal log attached and the service fetched. The tests thus begin after the store
        // has received its products.
        Start();
        ReportTablesLoaded();
        removeAdsSignals = std::make_unique<SignalLog<FeatureOnRemoveAdsSucceedSignal>>(container->Signals());
        iap = Get<FeatureIapServices>();
    }
    void TearDown() override {
        FeatureProjectTest::TearDown();
        platform::Engine::Reset();
    }
    void AfterRecords(platform::di::DiContainer& c) override {
        c.DeclareSignal<FeatureOnRemoveAdsSucceedSignal>();
        c.DeclareSignal<services::OnRestorePurchaseCompleteSignal>();
        // A row without an Id adds another reward to the pack above it, so starter carries four:
        // 100 coins, the item speaker-2, a reward of a type without an executor, and the removal
        // of ads. The ios-only pack is there to be left out.
        c.Bind<FeatureShopPackBlueprint>().FromInstance(featuretest::ReadTable<FeatureShopPackBlueprint>(
            "Id,Platforms,ProductType,ImageAddress,Name,Description,DefaultPrice,RewardId,RewardType,RewardValue,Repeat,"
            "RewardIcon,RewardContent,AddressableFlyingItem\n"
            "starter,Android,Consumable,,Starter,,$2.99,Coin,add_currency,100,0,,,\n"
            ",,,,,,,speaker-2,add_item,1,0,,,\n"
            ",,,,,,,gift,unknown_type,1,0,,,\n"
            ",,,,,,,,remove_ads,0,0,,,\n"
            "coins,Android,Consumable,,Coins,,$0.99,Coin,add_currency,50,0,,,\n"
            "ios-only,iOS,NonConsumable,,Elsewhere,,$0.99,,remove_ads,0,0,,,\n"));
        c.Bind<services::IIapServices>().FromInstance(store);
        // Two analytics services are bound to the same interface, so the tests can check that a
        // sale reaches both and not just the first.
        for (auto& analytics : analyticsServices) c.Bind<services::IAnalyticServices>().FromInstance(analytics);
        // Built by hand with a single ad service, empty lists and null for several collaborators,
        // which is enough for removing ads. A test that uses more of this class may have to supply
        // them.
        c.Bind<FeatureAdsServices>()
            .FromMethod([this](platform::di::DiContainer& dc) {
                return std::make_shared<FeatureAdsServices>(
                    dc.Resolve<foundation::ILogService>(), nullptr, dc.Resolve<platform::di::SignalBus>(),
                    std::vector<std::shared_ptr<services::IAdServices>>{ads}, std::vector<std::shared_ptr<services::IMRECAdService>>{},
                    dc.Resolve<FeatureAdsControllerData>(), dc.Resolve<FeatureGameSessionControllerData>(),
                    std::vector<std::shared_ptr<services::IAOAAdService>>{}, nullptr, dc.Resolve<FeatureLevelDataControllerData>(),
                    nullptr, nullptr, nullptr);
            })
            .AsCached();
        c.BindInterfacesAndSelfTo<FeatureAddCurrencyExecutor>().AsCached();
        c.BindInterfacesAndSelfTo<FeatureAddItemExecutor>().AsCached();
        c.BindInterfacesAndSelfTo<FeatureRemoveAdsRewardExecutor>().AsCached();
        c.BindInterfacesAndSelfTo<FeatureRewardHandler>().AsCached();
        // NonLazy creates the service along with the container. SetUp resolves it only after the
        // tables are reported, so one created on first use would not yet exist to hear that
        // report.
        c.BindInterfacesAndSelfTo<FeatureIapServices>().AsCached().NonLazy();
    }

    int Coins() { return Get<FeatureInventoryDataControllerData>()->GetCurrencyValue("Coin"); }
    // The cast yields null for other kinds of event, so only sales are listed, in the order they
    // were tracked.
    std::vector<std::string> Sales(const RecordingAnalytics& analytics) {
        std::vector<std::string> skus;
        for (const auto& e : analytics.events)
            if (auto sale = std::dynamic_pointer_cast<services::IapTransactionDidSucceed>(e)) skus.push_back(sale->OfferSku);
        return skus;
    }

    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    std::vector<std::shared_ptr<RecordingAnalytics>> analyticsServices = {std::make_shared<RecordingAnalytics>(),
                                                                         std::make_shared<RecordingAnalytics>()};
    std::shared_ptr<adstest::ScriptedAds> ads = std::make_shared<adstest::ScriptedAds>();
    std::unique_ptr<SignalLog<FeatureOnRemoveAdsSucceedSignal>> removeAdsSignals;
    std::shared_ptr<FeatureIapServices> iap;
};

TEST_F(RewardAndPurchaseTest, TheStoreIsHandedTheAndroidPacksOnceTheTablesAreLoaded) {
    // Three packs are in the table and two arrive, because ios-only is filtered out by its
    // platform.
    ASSERT_EQ(store->products.size(), 2u);
    EXPECT_EQ(store->products.at("starter").ProductType, services::ProductType::Consumable);
    EXPECT_TRUE(store->products.count("coins"));
    EXPECT_EQ(store->environment, "production");
}

// Buying starter twice separates what repeats from what does not. The coins go from 100 to 200,
// and the remove-ads signal and the sale event are raised again each time, but the list of owned
// packs still holds a single entry. The reward of unknown type must not stop the ones beside it.
TEST_F(RewardAndPurchaseTest, ABoughtPackIsOwnedOnceAndItsRewardsAreGrantedEachTime) {
    EXPECT_FALSE(iap->IsProductOwned("starter"));
    for (int purchase = 1; purchase <= 2; ++purchase) {
        SCOPED_TRACE(purchase);
        // Starts at a value the balance cannot have, so a callback that never ran is not mistaken
        // for one that saw no coins.
        int coinsWhenCompleted = -1;
        bool failed = false;
        iap->BuyProduct(
            {}, "starter", [&](const std::string&) { coinsWhenCompleted = Coins(); }, [&](const std::string&) { failed = true; });
        // The rewards are in before the caller hears of the purchase.
        EXPECT_EQ(coinsWhenCompleted, 100 * purchase);
        EXPECT_FALSE(failed);
        EXPECT_EQ(Record<FeatureIAPOwnerPackData>()->OwnedPacks, std::vector<std::string>{"starter"});
        EXPECT_EQ(removeAdsSignals->raised.size(), static_cast<size_t>(purchase));
        for (const auto& analytics : analyticsServices) EXPECT_EQ(Sales(*analytics).size(), static_cast<size_t>(purchase));
    }
    EXPECT_EQ(Sales(*analyticsServices[0]).front(), "starter");
    EXPECT_TRUE(ads->removed);
    // Locked is passed in but Owned must come back, so the status has to come from the granted
    // item and not from the argument.
    EXPECT_EQ(Get<FeatureInventoryDataControllerData>()->GetItemData("speaker-2", FeatureItemData::Status::Locked)->CurrentStatus,
              FeatureItemData::Status::Owned);
    EXPECT_TRUE(iap->IsProductOwned("starter"));
    EXPECT_FALSE(iap->IsProductOwned("coins"));
}

// The product id is looked up before the store is involved: the failure callback gets the id once,
// the store counts no purchase, and nothing is recorded, tracked or granted.
TEST_F(RewardAndPurchaseTest, AProductWithoutAPackFailsAtOnceAndGrantsNothing) {
    bool completed = false;
    std::vector<std::string> failures;
    iap->BuyProduct({}, "no-such-pack", [&](const std::string&) { completed = true; },
                    [&](const std::string& id) { failures.push_back(id); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(failures, std::vector<std::string>{"no-such-pack"});
    EXPECT_EQ(store->purchases, 0);
    EXPECT_TRUE(console.ContainsSubstring("no-such-pack failed: no shop pack has this product id"));
    EXPECT_TRUE(Record<FeatureIAPOwnerPackData>()->OwnedPacks.empty());
    EXPECT_TRUE(analyticsServices[0]->events.empty());
    EXPECT_FALSE(iap->IsProductOwned("no-such-pack"));

    // A restore the store reports for an unknown product is refused the same way.
    container->Signals().Fire(services::OnRestorePurchaseCompleteSignal("gone"));
    EXPECT_TRUE(Record<FeatureIAPOwnerPackData>()->OwnedPacks.empty());
    EXPECT_EQ(Coins(), 0);
}

// No purchase is started here; the signal alone must lead to the same record, reward and sale
// event as buying the pack, so the balance goes from 0 to 50.
TEST_F(RewardAndPurchaseTest, ARestoredPurchaseIsRecordedAndGranted) {
    container->Signals().Fire(services::OnRestorePurchaseCompleteSignal("coins"));
    EXPECT_EQ(Coins(), 50);
    EXPECT_TRUE(iap->IsProductOwned("coins"));
    EXPECT_EQ(Sales(*analyticsServices[1]), std::vector<std::string>{"coins"});
}

// Keeps what it was given.
class RecordingExecutor : public FeatureRewardExecutorBase {
public:
    // The type is chosen by the test, so one class can stand for several executors and also cause
    // a clash of types.
    explicit RecordingExecutor(std::string type) : type(std::move(type)) {}
    std::string RewardType() const override { return type; }
    void ReceiveReward(const IRewardRecord& reward, platform::Ref<platform::ui::RectTransform> start) override {
        received.push_back(reward.GetRewardId());
        // Kept as a plain pointer, and only for comparison: null means the reward came without a
        // starting point on the screen.
        starts.push_back(start.Get());
    }
    std::string type;
    std::vector<std::string> received;
    std::vector<platform::ui::RectTransform*> starts;
};

// Uses the handler alone, with no container and no signal bus, so the result depends only on the
// executors passed in.
TEST(FeatureRewardHandler, RewardsGoInOrderToTheirTypesExecutorStartingFromAUiSourceOnly) {
    platform::Engine::Reset();
    auto coins = std::make_shared<RecordingExecutor>("add_currency");
    auto items = std::make_shared<RecordingExecutor>("add_item");
    FeatureRewardHandler handler({coins, items}, nullptr);
    auto reward = [](std::string type, std::string id) {
        auto r = std::make_shared<RewardRecord>();
        r->RewardType = std::move(type);
        r->RewardId = std::move(id);
        return std::shared_ptr<IRewardRecord>(r);
    };
    auto& uiSource = platform::GameObject::Create("Button");
    // Only this object is given a rect. The crate has none, which is how the handler can tell a UI
    // source from an object in the world.
    auto rect = platform::ui::EnsureRect(uiSource);
    auto& worldSource = platform::GameObject::Create("Crate");

    struct Case {
        const char* name;
        platform::Ref<platform::GameObject> source;
        platform::ui::RectTransform* start;
    };
    for (const Case& c : {Case{"a UI source", platform::Ref<platform::GameObject>(uiSource), rect.Get()},
                          Case{"a world object", platform::Ref<platform::GameObject>(worldSource), nullptr},
                          Case{"no source", {}, nullptr}}) {
        SCOPED_TRACE(c.name);
        coins->received.clear();
        coins->starts.clear();
        items->received.clear();
        // The second reward has a type no executor claims. It must be skipped without losing those
        // after it, so speaker and Gem still arrive.
        handler.AddRewards({reward("add_currency", "Coin"), reward("nobody's", "x"), reward("add_item", "speaker"),
                            reward("add_currency", "Gem")},
                           c.source);
        EXPECT_EQ(coins->received, (std::vector<std::string>{"Coin", "Gem"}));
        EXPECT_EQ(items->received, std::vector<std::string>{"speaker"});
        // Two entries, because Coin and Gem each reach this executor once per call and both must
        // be given the same start.
        EXPECT_EQ(coins->starts, (std::vector<platform::ui::RectTransform*>{c.start, c.start}));
    }
    // Rewards are routed by type, so two executors for add_currency would be ambiguous; the
    // constructor refuses them at once, before a reward is handed out.
    EXPECT_THROW(FeatureRewardHandler({coins, std::make_shared<RecordingExecutor>("add_currency")}, nullptr),
                 std::invalid_argument);
    platform::Engine::Reset();
}

} // namespace
