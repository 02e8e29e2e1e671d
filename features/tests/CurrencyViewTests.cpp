// The currency counter: the balance at injection, the count on real time with its colour and the
// icon's pulse, and what it ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/currency/FeatureCurrencyView.h"
#include "features/tests/FeatureProjectFixture.h"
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
    Ref<FeatureCurrencyView> Counter(const std::string& currency, bool inject = true) {
        auto& panel = GameObject::Create("Header");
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

} // namespace
