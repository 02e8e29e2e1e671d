// The flying reward animation: burst, bounce and flight on real time, and where the items go.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FeatureUiFixture.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "foundation/pool/ObjectPool.h"

namespace {

using namespace platform;
using features::FeatureFlyingAnimationController;
using features::FeatureFlyingAnimationView;

// A marker type of its own, so that a test can ask for this type and show that plain markers are
// passed over.
class CoinMarker : public Cloneable<CoinMarker, FeatureFlyingAnimationView> {};

// Gives the tests a scene with an overlay and the means to follow items from there into their
// pools, on the clock that keeps running while the game is paused.
class FlyingAnimationTest : public featuretest::FeatureUiTest {
public:
    using featuretest::FeatureUiTest::Rect;

protected:
    // The items in flight or bouncing: the item copies under the overlay layer.
    std::vector<Ref<GameObject>> ItemsOnOverlay() const {
        // Looks at direct children that are active and carry an image. An item that has landed no
        // longer counts, so an empty result after the burst means that the flight is over.
        std::vector<Ref<GameObject>> items;
        for (int i = 0; i < Overlay().childCount(); ++i) {
            auto& go = Overlay().GetChild(i).gameObject();
            if (go.activeSelf() && go.GetComponent<platform::ui::Image>()) items.emplace_back(go);
        }
        return items;
    }
    // Goes through all pools in the scene, so a test need not know which pool an item came from.
    // An item is listed here once it has been handed back.
    std::vector<Ref<GameObject>> Pooled() const {
        std::vector<Ref<GameObject>> out;
        for (auto& pool : FindObjectsOfType<foundation::ObjectPool>())
            for (auto& obj : pool->pooledObjects) out.push_back(obj);
        return out;
    }
    // Gives false when the frames run out before the condition holds, so a hanging animation fails
    // the test instead of blocking it.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        return FrameLoop::Main().RunUntil(done, maxFrames);
    }
    // Time::time stands still at time scale 0, so durations are measured on the unscaled clock.
    static double Now() { return Time::unscaledTimeAsDouble(); }
    static constexpr double Frame = 1.0 / 60;
};

// With the game paused (time scale 0) the burst still bounces and flies: 0.25 s after the burst
// the first item leaves, the others 0.08 s apart, each flying 1 s; every item lands exactly on
// the target and goes back to its pool.
TEST_F(FlyingAnimationTest, ItemsBurstAndLandOnTheTargetOnRealTimeWhileTheGameIsPaused) {
    Time::SetTimeScale(0);
    float gameTime = Time::time();
    auto start = Rect("Chest", {300, 400}, {200, 100});
    auto target = Rect("Counter", {900, 1800}, {50, 50});
    FeatureFlyingAnimationController controller(screens, assets);
    // 6 is the smallest count, 10 the bound that is not reached, and 1.0 the flight time in
    // seconds that the checks below add to the delays.
    auto task = controller.PlayAnimation<>(start, 6, 10, 1.0f, target, "", 0.3f);

    // The clock is read when the first item is seen and not at the call, because frames may pass
    // before the burst.
    ASSERT_TRUE(RunUntil([&] { return !ItemsOnOverlay().empty(); }, 10));
    double burst = Now();
    // The count can be anything from 6 to 9, so the later checks use the number actually seen.
    int count = static_cast<int>(ItemsOnOverlay().size());
    EXPECT_GE(count, 6);
    EXPECT_LT(count, 10);
    EXPECT_EQ(AssetSystem::LoadCount("FeatureFlyingAnimationItem"), 1) << "the default item template";
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Overlay().Find("TempBoxCollider"), nullptr) << "the burst area is gone";

    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 200));
    // The task does not wait for the whole burst. It is done after 0.25 + 0.08 + 1.0 = 1.33 s,
    // while with 6 items the last one lands at about 0.25 + 0.48 + 1.0 = 1.73 s.
    EXPECT_NEAR(Now() - burst, 0.25 + 0.08 + 1.0, 2 * Frame);
    EXPECT_FALSE(ItemsOnOverlay().empty()) << "the last items are still flying";

    ASSERT_TRUE(RunUntil([&] { return ItemsOnOverlay().empty(); }, 300));
    // Each departure waits for a whole frame at the least: a frame of slack per item.
    EXPECT_NEAR(Now() - burst, 0.25 + count * 0.08 + 1.0, (count + 2) * Frame);
    auto landed = Pooled();
    // An item lost on the way or handed back twice would change this number.
    ASSERT_EQ(static_cast<int>(landed.size()), count);
    for (auto& item : landed) {
        EXPECT_NEAR(item->transform().position().x, 900, 1e-3);
        EXPECT_NEAR(item->transform().position().y, 1800, 1e-3);
    }
    FrameLoop::Main().RunFrames(40);
    // A bounce still running on a pooled item would pull it off the target and would also disturb
    // whoever takes it from the pool next.
    for (auto& item : landed) EXPECT_NEAR(item->transform().position().x, 900, 1e-3) << "no bounce moves it later";
    // Exact equality is intended: the scaled clock must not have moved at all.
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_FALSE(task.IsFaulted());
}

// No target is passed in these cases, so the controller has to find the place by itself. Each row
// builds a scene and names the landing point, or none if nothing should fly.
TEST_F(FlyingAnimationTest, ItemsFlyToTheTargetOrTheFirstActiveMarkerOfTheType) {
    struct Case {
        const char* name;
        // Builds the scene's markers; returns where the items should land (none: no flight at all).
        std::function<std::optional<Vector2>(FlyingAnimationTest&)> scene;
        bool coinMarkerType;
        // The upper bound is exclusive: 2 and 4 give two or three items, while 3 and 3 give none.
        int minAmount, maxAmount;
    };
    // Puts a marker of the asked kind at a position. The component is added first and the object
    // switched off afterwards, so a hidden marker is complete and differs only in being inactive.
    auto marker = [](FlyingAnimationTest& t, const char* name, Vector2 at, bool coin, bool active = true) {
        auto rect = t.Rect(name, at, {40, 40});
        if (coin) rect->gameObject().AddComponent<CoinMarker>();
        else rect->gameObject().AddComponent<FeatureFlyingAnimationView>();
        rect->gameObject().SetActive(active);
        return rect;
    };
    const Case cases[] = {
        {"nowhere to fly", [](FlyingAnimationTest&) { return std::optional<Vector2>(); }, false, 2, 4},
        {"a marker's own place",
         [&](FlyingAnimationTest& t) {
             marker(t, "Marker", {500, 500}, false);
             return std::optional<Vector2>(Vector2{500, 500});
         },
         false, 2, 4},
        {"a marker's target",
         [&](FlyingAnimationTest& t) {
             auto m = marker(t, "Marker", {500, 500}, false);
             auto to = t.Rect("Icon", {700, 900}, {10, 10});
             // The marker's own position at (500, 500) must lose against the target it names.
             m->GetComponent<FeatureFlyingAnimationView>()->targetFlyingAnimation = Ref<Transform>(&to->transform());
             return std::optional<Vector2>(Vector2{700, 900});
         },
         false, 2, 4},
        {"inactive markers do not count",
         [&](FlyingAnimationTest& t) {
             // The hidden marker is made first and stands elsewhere, so the landing point tells
             // which of the two was chosen.
             marker(t, "Hidden", {100, 100}, false, false);
             marker(t, "Shown", {600, 300}, false);
             return std::optional<Vector2>(Vector2{600, 300});
         },
         false, 2, 4},
        {"only markers of the asked type",
         [&](FlyingAnimationTest& t) {
             // An active marker of the base type, which must not attract a flight that asks for
             // CoinMarker.
             marker(t, "Plain", {100, 100}, false);
             marker(t, "Coin", {800, 200}, true);
             return std::optional<Vector2>(Vector2{800, 200});
         },
         true, 2, 4},
        {"an empty burst",
         [&](FlyingAnimationTest& t) {
             marker(t, "Marker", {500, 500}, false);
             return std::optional<Vector2>(Vector2{500, 500});
         },
         false, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh scene; otherwise markers of earlier rows could draw the items, and
        // the load count of "Coin" would not start again. The calls still pair up with the
        // framework's own SetUp before and TearDown after the test.
        TearDown();
        SetUp();
        auto expected = c.scene(*this);
        auto start = Rect("Chest", {300, 400}, {100, 100});
        FeatureFlyingAnimationController controller(screens, assets);
        auto task = c.coinMarkerType ? controller.PlayAnimation<CoinMarker>(start, c.minAmount, c.maxAmount, 0.2f, {}, "Coin", 0)
                                     : controller.PlayAnimation<>(start, c.minAmount, c.maxAmount, 0.2f, {}, "Coin", 0);
        // Without a destination the call gives up before it loads or creates anything, and the
        // caller gets a finished task instead of an error.
        if (!expected) {
            EXPECT_TRUE(task.IsCompleted()) << "done at once";
            FrameLoop::Main().RunFrames(3);
            EXPECT_EQ(AssetSystem::LoadCount("Coin"), 0) << "nothing loaded";
            EXPECT_TRUE(ItemsOnOverlay().empty());
            continue;
        }
        double begin = Now();
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 200));
        EXPECT_EQ(AssetSystem::LoadCount("Coin"), 1);
        // The sum is 0.53 s and only a lower bound, because the clock was read before the template
        // was loaded. The tiny allowance is for rounding.
        EXPECT_GE(Now() - begin, 0.25 + 0.08 + 0.2 - 1e-6) << "the delays run even for an empty burst";
        ASSERT_TRUE(RunUntil([&] { return ItemsOnOverlay().empty(); }, 200));
        auto landed = Pooled();
        // Equal bounds are the one case in which nothing may land; with the others, an empty pool
        // would let the position checks below pass unseen.
        EXPECT_EQ(landed.empty(), c.minAmount == c.maxAmount);
        for (auto& item : landed) {
            EXPECT_NEAR(item->transform().position().x, expected->x, 1e-3);
            EXPECT_NEAR(item->transform().position().y, expected->y, 1e-3);
            // rfind with position 0 tests whether the name starts with "Coin", so a suffix on a
            // copy does no harm.
            EXPECT_EQ(item->name().rfind("Coin", 0), 0u) << "copies of the named template";
        }
    }
}

} // namespace
