// The currency counter: the balance at injection, the count on real time with its colour and the
// icon's pulse, and what it ignores.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/currency/FeatureCurrencyView.h"
#include "features/reward/RewardRecord.h"
#include "features/rewarddispatch/FeatureRewardExecutors.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"
#include "features/tests/FeatureProjectFixture.h"
#include "features/tests/FeatureUiFixture.h"
#include "foundation/pool/ObjectPool.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;
using features::FeatureCurrencyView;
using features::FeatureInventoryDataControllerData;

constexpr Color Resting{0.2f, 0.4f, 0.6f, 1};

class CurrencyViewTest : public featuretest::FeatureProjectTest {
protected:
    CurrencyViewTest() {
        currencyCsv =
            "Id,Name,IconAddressable,Max,FlyingObject\n"
            "Coin,Coins,Icons/coin,1000,FlyingItems/coin\n"
            "Gem,Gems,Icons/gem,50,FlyingItems/gem\n";
    }
    void SetUp() override {
        Engine::Reset();
        Time::SetTimeScale(1);
        FeatureProjectTest::SetUp();
        Start();
        inventory = Get<FeatureInventoryDataControllerData>();
        inventory->UpdateCurrency(100, "Coin");
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Engine::Reset();
        FeatureProjectTest::TearDown();
    }
    // A counter of `currency` under a panel, injected by the container unless told otherwise.
    Ref<FeatureCurrencyView> Counter(const std::string& currency, bool inject = true, Transform* parent = nullptr) {
        auto& panel = GameObject::Create("Header", parent);
        auto& go = GameObject::Create("CoinCounter", &panel.transform());
        auto label = GameObject::Create("Value", &go.transform()).AddComponent<platform::ui::Text>();
        label->SetColor(Resting);
        auto& icon = GameObject::Create("Icon", &go.transform());
        auto view = go.AddComponent<FeatureCurrencyView>();
        view->currencyId = currency;
        view->currencyValueText = label;
        view->CurrencyIcon = Ref<GameObject>(icon);
        if (inject) InjectGameObject(go, *container);
        return view;
    }
    std::string Shown(const Ref<FeatureCurrencyView>& view) const { return view->currencyValueText->text(); }
    Color Colour(const Ref<FeatureCurrencyView>& view) const { return view->currencyValueText->color(); }
    float IconScale(const Ref<FeatureCurrencyView>& view) const { return view->CurrencyIcon->transform().localScale().x; }

    std::shared_ptr<FeatureInventoryDataControllerData> inventory;
};

// Spending 30 of 100 with the game paused: the label counts 100 down to 70 over 1.5 s of real
// time in red while the icon pulses, then rests at 70 in its own colour.
TEST_F(CurrencyViewTest, CountsToTheNewBalanceInRedThenRests) {
    auto view = Counter("Coin");
    EXPECT_EQ(Shown(view), "100") << "the balance at injection";
    EXPECT_EQ(view->defaultColor, Resting) << "the label's own colour";
    Time::SetTimeScale(0);

    ASSERT_TRUE(inventory->AddCurrency(-30, "Coin").Result());
    EXPECT_EQ(Shown(view), "100");
    EXPECT_EQ(Colour(view), Color::red());
    std::vector<int> shown;
    float biggestIcon = 1;
    double start = Time::unscaledTimeAsDouble();
    while (Time::unscaledTimeAsDouble() - start < 1.5 - 1e-6) {
        FrameLoop::Main().RunFrame();
        shown.push_back(std::stoi(Shown(view)));
        biggestIcon = std::max(biggestIcon, IconScale(view));
        if (Time::unscaledTimeAsDouble() - start < 1.5 - 1.0 / 60) {
            EXPECT_EQ(Colour(view), Color::red());
        }
    }
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Shown(view), "70");
    EXPECT_EQ(Colour(view), Resting);
    EXPECT_FLOAT_EQ(IconScale(view), 1);
    EXPECT_NEAR(biggestIcon, 1.2f, 0.02f) << "the icon pulsed";
    ASSERT_GT(shown.size(), 60u);
    EXPECT_GT(shown[shown.size() / 2], 70) << "still counting halfway";
    EXPECT_LT(shown[shown.size() / 2], 100);
    for (size_t i = 1; i < shown.size(); ++i) ASSERT_LE(shown[i], shown[i - 1]) << "counts down only";
}

TEST_F(CurrencyViewTest, OtherCurrenciesLeaveItAloneAndASecondChangeRestartsTheCount) {
    auto view = Counter("Coin");
    ASSERT_TRUE(inventory->AddCurrency(20, "Gem").Result());
    FrameLoop::Main().RunFrames(10);
    EXPECT_EQ(Shown(view), "100");
    EXPECT_EQ(Colour(view), Resting);
    EXPECT_FLOAT_EQ(IconScale(view), 1);

    ASSERT_TRUE(inventory->AddCurrency(-30, "Coin").Result());
    FrameLoop::Main().RunFrames(30);
    ASSERT_TRUE(inventory->AddCurrency(20, "Coin").Result());
    EXPECT_EQ(Shown(view), "70") << "the second count starts from its own start";
    EXPECT_EQ(Colour(view), Color::green());
    FrameLoop::Main().RunFrames(60);
    EXPECT_GT(std::stoi(Shown(view)), 70);
    EXPECT_LT(std::stoi(Shown(view)), 90);
    FrameLoop::Main().RunFrames(40);
    EXPECT_EQ(Shown(view), "90");
    EXPECT_EQ(Colour(view), Resting);
}

TEST_F(CurrencyViewTest, ADestroyedCounterHearsNothingAndAnUninjectedOneSaysSo) {
    auto view = Counter("Coin");
    DestroyImmediate(view->gameObject());
    ASSERT_TRUE(inventory->AddCurrency(5, "Coin").Result());
    FrameLoop::Main().RunFrames(5);
    EXPECT_FALSE(console.ContainsSubstring("never injected"));

    auto loose = Counter("Coin", false);
    DestroyImmediate(loose->gameObject());
    EXPECT_TRUE(console.ContainsSubstring("\"CoinCounter\" (parent \"Header\") was never injected"));
}

// Flying currency: counters live under the UI root, the coin counter's icon sits at (900, 1800),
// the gem counter's at (100, 1800); the items burst from a chest at (300, 400).
class FlyCurrencyTest : public CurrencyViewTest {
protected:
    void SetUp() override {
        CurrencyViewTest::SetUp();
        AssetSystem::Reset();
        AssetSystem::Catalog().Clear();
        for (std::string key : {"FlyingItems/coin", "FlyingItems/gem"})
            AssetSystem::Catalog().RegisterTemplate(key, [](GameObject& root) {
                platform::ui::EnsureRect(root)->sizeDelta = {20, 20};
                root.AddComponent<platform::ui::Image>();
            });
        screens->root = featuretest::CreateUiRoot();
        pools = std::make_shared<foundation::ObjectPoolManager>(gameAssets, container);
        chest = Rect("Chest", {300, 400});
    }
    void TearDown() override {
        pools.reset();
        CurrencyViewTest::TearDown();
        AssetSystem::Reset();
        AssetSystem::Catalog().Clear();
    }
    Ref<platform::ui::RectTransform> Rect(const std::string& name, Vector2 centre) {
        auto& go = GameObject::Create(name, screens->root->RootUIShowTransform().Get());
        auto rect = platform::ui::EnsureRect(go);
        rect->sizeDelta = {200, 100};
        go.transform().SetPosition({centre.x, centre.y, 0});
        rect->ForceUpdateLayout();
        return rect;
    }
    // A counter under the UI root whose icon is a UI rectangle at (x, 1800).
    Ref<FeatureCurrencyView> RootCounter(const std::string& currency, float x) {
        auto view = Counter(currency, true, screens->root->RootUIShowTransform().Get());
        platform::ui::EnsureRect(*view->CurrencyIcon)->sizeDelta = {50, 50};
        view->CurrencyIcon->transform().SetPosition({x, 1800, 0});
        return view;
    }
    int Flying() const {
        int n = 0;
        auto& overlay = *screens->root->RootUIOverlayTransform();
        for (int i = 0; i < overlay.childCount(); ++i)
            if (overlay.GetChild(i).gameObject().activeSelf()) ++n;
        return n;
    }

    std::shared_ptr<foundation::ObjectPoolManager> pools;
    Ref<platform::ui::RectTransform> chest;
};

// The coins fly to the coin counter's icon, not to the gem counter found first; the claim sound
// plays once; the items go back to their pool and the counter ends on the new balance.
TEST_F(FlyCurrencyTest, FlownCoinsLandOnTheCoinCounterWhichShowsTheNewBalance) {
    RootCounter("Gem", 100);
    auto coins = RootCounter("Coin", 900);
    Time::SetTimeScale(0);
    ASSERT_TRUE(inventory->AddCurrency(50, "Coin").Result());
    inventory->AnimationFlyCurrency("Coin", chest, "Claim", 6, 10, 1.0f, 0.3f);
    EXPECT_EQ(audio->sounds, std::vector<std::string>{"Claim"});

    ASSERT_TRUE(FrameLoop::Main().RunUntil([&] { return Flying() > 0; }, 10));
    int burst = Flying();
    EXPECT_GE(burst, 6);
    EXPECT_LT(burst, 10);
    EXPECT_EQ(AssetSystem::LoadCount("FlyingItems/coin"), 1) << "the currency's flying object";
    ASSERT_TRUE(FrameLoop::Main().RunUntil([&] { return Flying() == 0; }, 300));
    std::vector<Ref<GameObject>> landed;
    for (auto& pool : FindObjectsOfType<foundation::ObjectPool>())
        for (auto& obj : pool->pooledObjects) landed.push_back(obj);
    ASSERT_EQ(static_cast<int>(landed.size()), burst);
    for (auto& item : landed) {
        EXPECT_NEAR(item->transform().position().x, 900, 1e-3);
        EXPECT_NEAR(item->transform().position().y, 1800, 1e-3);
    }
    FrameLoop::Main().RunFrames(10);
    EXPECT_EQ(Shown(coins), "150");
    EXPECT_EQ(Colour(coins), Resting);
}

// Nothing to fly from, or no active counter of the currency: no sound, nothing loaded or spawned.
TEST_F(FlyCurrencyTest, NothingFliesWithoutAStartOrAnActiveCounterOfTheCurrency) {
    RootCounter("Gem", 100);
    auto hidden = RootCounter("Coin", 900);
    hidden->gameObject().SetActive(false);
    struct Case {
        const char* what;
        std::string currency;
        Ref<platform::ui::RectTransform> start;
    };
    for (const Case& c : {Case{"no start rectangle", "Gem", {}}, Case{"the coin counter is hidden", "Coin", chest}}) {
        SCOPED_TRACE(c.what);
        inventory->AnimationFlyCurrency(c.currency, c.start, "Claim", 6, 10, 1.0f, 0.3f);
        FrameLoop::Main().RunFrames(5);
        EXPECT_TRUE(audio->sounds.empty());
        EXPECT_EQ(AssetSystem::LoadCount("FlyingItems/coin") + AssetSystem::LoadCount("FlyingItems/gem"), 0);
        EXPECT_EQ(Flying(), 0);
    }
}

// A granted coin reward from a UI button, with the game paused: 6 to 9 coins burst over the button
// and fly to the coin counter on real time, the last landing 0.25 s + 0.08 s per coin + 1 s after
// the burst (give or take a frame per wait); the counter is still counting (green) when the first
// lands and rests on the new balance when the last one does. No claim sound for a reward.
TEST_F(FlyCurrencyTest, AGrantedCoinRewardFliesOnRealTimeAndTheCountEndsByTheLastLanding) {
    auto coins = RootCounter("Coin", 900);
    features::FeatureRewardHandler handler({std::make_shared<features::FeatureAddCurrencyExecutor>(inventory)}, nullptr);
    auto reward = std::make_shared<features::RewardRecord>();
    reward->SetRewardType("add_currency");
    reward->SetRewardId("Coin");
    reward->SetRewardValue(50);
    Time::SetTimeScale(0);

    handler.AddRewards({reward}, Ref<GameObject>(chest->gameObject()));
    EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 150) << "the balance is granted at once";
    ASSERT_TRUE(FrameLoop::Main().RunUntil([&] { return Flying() > 0; }, 10));
    const int burst = Flying();
    ASSERT_GE(burst, 6);
    ASSERT_LT(burst, 10);
    const double burstAt = Time::unscaledTimeAsDouble();
    std::optional<Color> colourAtFirstLanding;
    ASSERT_TRUE(FrameLoop::Main().RunUntil(
        [&] {
            if (!colourAtFirstLanding && Flying() < burst) colourAtFirstLanding = Colour(coins);
            return Flying() == 0;
        },
        300));
    const double lastLandedAfter = Time::unscaledTimeAsDouble() - burstAt;
    const double planned = 0.25 + 0.08 * burst + 1.0;
    EXPECT_GE(lastLandedAfter, planned - 1.0 / 60);
    EXPECT_LE(lastLandedAfter, planned + (burst + 3) / 60.0);
    ASSERT_TRUE(colourAtFirstLanding);
    EXPECT_EQ(*colourAtFirstLanding, Color::green()) << "still counting up when the first coin lands";
    EXPECT_EQ(Shown(coins), "150");
    EXPECT_EQ(Colour(coins), Resting);
    EXPECT_TRUE(audio->sounds.empty());
    for (auto& pool : FindObjectsOfType<foundation::ObjectPool>())
        for (auto& item : pool->pooledObjects) {
            EXPECT_NEAR(item->transform().position().x, 900, 1e-3);
            EXPECT_NEAR(item->transform().position().y, 1800, 1e-3);
        }
}

} // namespace
