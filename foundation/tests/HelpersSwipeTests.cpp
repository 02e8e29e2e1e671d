/*
 * Drives SwipeManager with scripted touches and mouse input and checks which direction it reports,
 * to handlers and through its static queries. A press has to be seen on one frame and the release
 * on a later one; the difference gives direction, length and velocity. Because the fixture
 * subscribes a handler, detection runs on every frame in tests that keep its set-up. Two tests
 * reset the engine to start without a handler and watch how detection gets switched on or is run
 * by a query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/helpers/SwipeManager.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"

using foundation::Swipe;
using foundation::SwipeManager;
using platform::FrameLoop;
using platform::Input;
using platform::Vector2;

namespace {

class SwipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        // Set before the manager is added, because a manager takes the density when it wakes.
        platform::Screen::SetDpi(254);  // 100 pixels a centimetre: the default minimum is 50 pixels
        manager = platform::GameObject::Create("Swipes").AddComponent<SwipeManager>();
        // Subscribing also turns on per-frame detection, which the touch helpers below depend on.
        token = SwipeManager::OnSwipeDetected().Add([this](Swipe s, Vector2 v) { events.emplace_back(s, v); });
    }
    // The handler captures this, so the reset has to drop it before the fixture is destroyed.
    void TearDown() override { platform::Engine::Reset(); }

    // A finger down at `from` on one frame and up at `to` on a later one.
    void TouchSwipe(Vector2 from, Vector2 to, int heldFrames = 0) {
        // The press needs a frame of its own so that its start is seen. With heldFrames at 3, the
        // release is seen four frames after the press.
        Input::BeginTouch(0, from);
        FrameLoop::Main().RunFrame();
        FrameLoop::Main().RunFrames(heldFrames);
        Input::EndTouch(0, to);
        FrameLoop::Main().RunFrame();
    }

    // A swipe of 300 pixels, `degrees` clockwise from straight up.
    static Vector2 At(double degrees) {
        // Sine goes to x and cosine to y because the angle starts at straight up: 90 degrees gives
        // (300, 0), a swipe to the right.
        double r = degrees * std::numbers::pi / 180.0;
        return Vector2{static_cast<float>(300 * std::sin(r)), static_cast<float>(300 * std::cos(r))};
    }

    Swipe Classify(double degrees) {
        // Without this, a swipe that produced no event would report the direction of the case
        // before it.
        events.clear();
        Vector2 start{500, 800};
        TouchSwipe(start, start + At(degrees));
        return events.empty() ? Swipe::None : events.back().first;
    }

    platform::Ref<SwipeManager> manager;
    int token = 0;
    std::vector<std::pair<Swipe, Vector2>> events;
};

} // namespace

TEST_F(SwipeTest, FourDirectionsFromScriptedTouches) {
    // The vertical directions win near the diagonals: 50 degrees is closer to right but still
    // counts as Up, while 70 counts as Right.
    std::pair<double, Swipe> cases[] = {
        {0, Swipe::Up},     {50, Swipe::Up},      {-50, Swipe::Up},   {70, Swipe::Right}, {90, Swipe::Right},
        {130, Swipe::Down}, {180, Swipe::Down},   {230, Swipe::Down}, {250, Swipe::Left}, {290, Swipe::Left},
        {45, Swipe::Up},    {135, Swipe::Down},
    };
    for (auto [degrees, expected] : cases) EXPECT_EQ(Classify(degrees), expected) << degrees << " degrees";
}

TEST_F(SwipeTest, EightDirectionsFromScriptedTouches) {
    manager->useEightDirections = true;
    // The cases sit on both sides of the change to a diagonal: 20 degrees is still Up and 30 is
    // UpRight. Likewise 70, being 20 degrees from Right, is Right.
    std::pair<double, Swipe> cases[] = {
        {0, Swipe::Up},         {20, Swipe::Up},         {-20, Swipe::Up},      {30, Swipe::UpRight},
        {45, Swipe::UpRight},   {90, Swipe::Right},      {135, Swipe::DownRight}, {180, Swipe::Down},
        {225, Swipe::DownLeft}, {270, Swipe::Left},      {315, Swipe::UpLeft},  {70, Swipe::Right},
    };
    for (auto [degrees, expected] : cases) EXPECT_EQ(Classify(degrees), expected) << degrees << " degrees";
}

TEST_F(SwipeTest, LeftMouseButtonSwipesToo) {
    Input::SetMousePosition({100, 100});
    Input::PressMouseButton(0);
    FrameLoop::Main().RunFrame();
    // Position and button change before the same frame, so the release is seen at its end point,
    // 300 pixels to the right.
    Input::SetMousePosition({400, 100});
    Input::ReleaseMouseButton(0);
    FrameLoop::Main().RunFrame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, Swipe::Right);

    Input::PressMouseButton(1);  // another button does nothing
    FrameLoop::Main().RunFrame();
    Input::SetMousePosition({100, 100});
    Input::ReleaseMouseButton(1);
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SwipeTest, VelocityIsTheSwipeOverItsDuration) {
    // Pressed on frame 1, released four frames later: 4/60 s for 200 pixels up.
    TouchSwipe({0, 0}, {0, 200}, 3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, Swipe::Up);
    EXPECT_NEAR(events[0].second.x, 0, 1e-3);
    // 200 pixels in 4/60 of a second is 3000 pixels a second.
    EXPECT_NEAR(events[0].second.y, 200 / (4.0 / 60.0), 1.0);
}

TEST_F(SwipeTest, DirectionLastsUntilAFrameWithoutInputAndOnePressGivesOneSwipe) {
    TouchSwipe({0, 0}, {0, -300});
    EXPECT_TRUE(SwipeManager::IsSwiping());
    EXPECT_TRUE(SwipeManager::IsSwipingDown()) << "the release frame's input is still there: the direction stays";
    EXPECT_EQ(events.size(), 1u) << "the press has produced its swipe already";
    // This frame has neither touch nor button, which is what clears the direction.
    FrameLoop::Main().RunFrame();
    EXPECT_FALSE(SwipeManager::IsSwiping());
    EXPECT_FALSE(SwipeManager::IsSwipingDown());
}

TEST_F(SwipeTest, TooShortOrZeroLengthSwipesGiveNoneAndNoEvent) {
    TouchSwipe({10, 10}, {10, 10});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(SwipeManager::IsSwiping());
    TouchSwipe({10, 10}, {10, 59});  // 0.49 cm
    EXPECT_TRUE(events.empty());
    // 51 pixels at 100 pixels a centimetre is 0.51 cm, just over the half-centimetre minimum.
    TouchSwipe({10, 10}, {10, 61});
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SwipeTest, ScreenWithoutDensityCountsAs72Dpi) {
    platform::Screen::SetDpi(0);
    auto& other = platform::GameObject::Create("Later");
    // The minimum becomes half of 72 / 2.54, about 14.17 pixels. The manager from the set-up woke
    // at 254 dpi with a minimum of 50, so the 15-pixel swipe below shows that the newest one's
    // value applies.
    other.AddComponent<SwipeManager>();  // the newest wakes with the screen as it is now: 28.35 pixels a cm
    TouchSwipe({0, 0}, {0, 14});
    EXPECT_TRUE(events.empty()) << "14 pixels is under the 14.2-pixel minimum";
    TouchSwipe({0, 0}, {0, 15});
    // Both managers run a detection each frame; the press yields its swipe once.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, Swipe::Up);
}

TEST_F(SwipeTest, SubscribingTurnsDetectionOnAndUnsubscribingLeavesItOn) {
    platform::Engine::Reset();  // a fresh start: no handler, no per-frame detection
    manager = platform::GameObject::Create("Swipes").AddComponent<SwipeManager>();
    TouchSwipe({0, 0}, {300, 0});
    EXPECT_FALSE(SwipeManager::IsSwiping()) << "no detection has run";

    int calls = 0;
    int t = SwipeManager::OnSwipeDetected().Add([&](Swipe, Vector2) { ++calls; });
    // Removing the only handler stops the calls, but not the detection that adding it switched on.
    SwipeManager::OnSwipeDetected().Remove(t);
    TouchSwipe({0, 0}, {300, 0});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(SwipeManager::IsSwiping()) << "detection runs every frame";
}

TEST_F(SwipeTest, QueriesRunADetectionWhenNothingDetectsEveryFrame) {
    platform::Engine::Reset();
    manager = platform::GameObject::Create("Swipes").AddComponent<SwipeManager>();
    Input::BeginTouch(0, {0, 0});
    FrameLoop::Main().RunFrame();
    // With no per-frame detection, this query is what records the start of the touch; it has to
    // run before the release.
    EXPECT_FALSE(SwipeManager::IsSwipingLeft());  // sees the press
    Input::EndTouch(0, {-300, 0});
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(SwipeManager::IsSwipingLeft());
    EXPECT_FALSE(SwipeManager::IsSwipingRight()) << "the swipe was taken; the direction stays Left";
    EXPECT_TRUE(SwipeManager::IsSwiping());
}

TEST_F(SwipeTest, GetSwipeDirByTouchOnVectors) {
    EXPECT_EQ(SwipeManager::GetSwipeDirByTouch({0, 0}), Swipe::None);
    // A vector this short counts as zero length, so it has no direction.
    EXPECT_EQ(SwipeManager::GetSwipeDirByTouch({0, 1e-6f}), Swipe::None);
    EXPECT_EQ(SwipeManager::GetSwipeDirByTouch({-5, 1}), Swipe::Left);
    // The part of the vector along Up decides: 0.8 is enough and 0.4 is not.
    EXPECT_TRUE(SwipeManager::IsDirection({0.6f, 0.8f}, foundation::CardinalDirection::Up));
    EXPECT_FALSE(SwipeManager::IsDirection({0.9f, 0.4f}, foundation::CardinalDirection::Up));
}
