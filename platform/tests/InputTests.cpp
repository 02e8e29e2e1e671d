/*
 * Checks in which frame scripted touches, mouse buttons and keys become visible, and how GUI
 * passes record labels. A test queues changes through Input and then runs the main frame loop one
 * frame at a time; it reads the outcome from Input itself or from a probe component that notes
 * what it sees in Update. Queued changes wait for the next frame, and a press and release queued
 * together are spread over two. Input, screen and loop are shared state, which is why resetting
 * them is tested too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"

using namespace platform;
using namespace enginetest;

namespace {

// What a component sees of the first touch and the left button during Update.
struct Seen {
    int touches = 0;
    // Phase, position and delta keep their defaults in a frame without touches, so the count has
    // to be checked first.
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 delta;
    bool down = false;
    bool held = false;
    bool up = false;
    Vector3 mouse;
};

class InputProbe : public Component {
public:
    // One entry for each Update, newest last.
    std::vector<Seen> frames;

protected:
    void Update() override {
        Seen s;
        s.touches = Input::touchCount();
        // GetTouch throws for an index that does not exist.
        if (s.touches > 0) {
            auto t = Input::GetTouch(0);
            s.phase = t.phase;
            s.position = t.position;
            s.delta = t.deltaPosition;
        }
        s.down = Input::GetMouseButtonDown(0);
        s.held = Input::GetMouseButton(0);
        s.up = Input::GetMouseButtonUp(0);
        s.mouse = Input::mousePosition();
        frames.push_back(s);
    }
};

class InputTest : public EngineTest {
protected:
    // Creates the probe on first use. A test that reads frames has to call this before Frame(), or
    // the probe would miss the frame and have nothing to return.
    InputProbe& Probe() {
        if (!probe) probe = GameObject::Create("Probe").AddComponent<InputProbe>();
        return *probe;
    }
    // The reference points into a growing vector and may dangle after the next frame, so tests
    // that keep the result copy it.
    const Seen& Frame() {
        FrameLoop::Main().RunFrame();
        return Probe().frames.back();
    }
    Ref<InputProbe> probe;
};

} // namespace

TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
    Probe();
    Input::BeginTouch(3, {10, 20});
    EXPECT_EQ(Input::touchCount(), 0) << "scripted changes wait for the next frame";

    auto f = Frame();
    EXPECT_EQ(f.touches, 1);
    EXPECT_EQ(f.phase, TouchPhase::Began);
    EXPECT_EQ(f.position, (Vector2{10, 20}));

    EXPECT_EQ(Frame().phase, TouchPhase::Stationary);

    Input::MoveTouch(3, {15, 20});
    Input::MoveTouch(3, {18, 24});
    f = Frame();
    EXPECT_EQ(f.phase, TouchPhase::Moved);
    EXPECT_EQ(f.position, (Vector2{18, 24}));
    // Measured from the last frame's position: (18, 24) minus (10, 20).
    EXPECT_EQ(f.delta, (Vector2{8, 4})) << "moves within a frame are merged";

    Input::EndTouch(3, {30, 24});
    f = Frame();
    EXPECT_EQ(f.phase, TouchPhase::Ended);
    EXPECT_EQ(f.position, (Vector2{30, 24}));
    // The end brings its own position, so the last movement, from x 18 to 30, is still reported.
    EXPECT_EQ(f.delta, (Vector2{12, 0}));

    // An ended touch is listed for one frame, then dropped.
    EXPECT_EQ(Frame().touches, 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, BeginAndEndScriptedTogetherShowOnTwoFrames) {
    Probe();
    // Neither phase may be swallowed: a tap shorter than a frame still shows its beginning before
    // its end.
    Input::BeginTouch(0, {0, 0});
    Input::EndTouch(0, {0, 100});
    EXPECT_EQ(Frame().phase, TouchPhase::Began);
    auto f = Frame();
    EXPECT_EQ(f.phase, TouchPhase::Ended);
    EXPECT_EQ(f.position, (Vector2{0, 100}));
    EXPECT_EQ(Frame().touches, 0);
}

TEST_F(InputTest, TouchesKeepTheOrderTheirFingersWentDown) {
    Probe();
    Input::BeginTouch(7, {1, 1});
    Input::BeginTouch(2, {2, 2});
    FrameLoop::Main().RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    // The cancelled finger keeps index 0 for one more frame; only then does finger 2 move up.
    Input::CancelTouch(7);
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    FrameLoop::Main().RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, MouseButtonIsDownForOneFrameHeldUntilReleasedThenUpForOneFrame) {
    Probe();
    Input::SetMousePosition({5, 6});
    Input::PressMouseButton(0);
    Input::SetMousePosition({50, 60});  // after the press: the next frame
    // The press closes the first frame's changes, so the second position and this release are both
    // seen in the frame after it.
    Input::ReleaseMouseButton(0);

    auto f = Frame();
    EXPECT_TRUE(f.down);
    EXPECT_TRUE(f.held);
    EXPECT_FALSE(f.up);
    EXPECT_EQ(f.mouse.x, 5);
    EXPECT_EQ(f.mouse.y, 6);

    f = Frame();
    EXPECT_FALSE(f.down);
    EXPECT_FALSE(f.held);
    EXPECT_TRUE(f.up);
    EXPECT_EQ(f.mouse.x, 50);

    f = Frame();
    EXPECT_FALSE(f.down || f.held || f.up);
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_THROW(Input::PressMouseButton(3), std::out_of_range);
}

TEST_F(InputTest, EngineResetForgetsTouchesButtonsAndPendingChanges) {
    Input::BeginTouch(0, {1, 1});
    Input::PressMouseButton(0);
    FrameLoop::Main().RunFrame();
    // Left in the queue on purpose: the reset has to drop it along with the touch already visible.
    Input::EndTouch(0, {2, 2});
    // Values unlike the defaults, so the checks below show that the reset put them back.
    Screen::SetResolution(640, 480);
    Screen::SetDpi(300);
    Engine::Reset();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::dpi(), 0);
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Input::touchCount(), 0) << "the end scripted before the reset is gone too";
}

TEST_F(InputTest, GuiPassesRecordTheirLabelsEveryFrameUntilRemoved) {
    int calls = 0;
    int second = 0;
    int first = GUI::AddPass([&] {
        ++calls;
        GUI::Label({1, 2, 3, 4}, "first", GUIStyle{TextAnchor::UpperLeft, 12, Color{1, 0, 0, 1}});
    });
    second = GUI::AddPass([&] {
        GUI::Label({0, 0, 10, 10}, "second", GUIStyle{});
        // Runs again in the second frame with an id already removed, which must do no harm.
        GUI::RemovePass(first);  // takes effect at once, even within the pass
    });
    FrameLoop::Main().RunFrame();
    // The first pass ran before it was removed, so its label stays in this frame's list. The next
    // frame starts a new list.
    ASSERT_EQ(GUI::Labels().size(), 2u);
    EXPECT_EQ(GUI::Labels()[0].text, "first");
    EXPECT_EQ(GUI::Labels()[0].position, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(GUI::Labels()[0].fontSize, 12);
    EXPECT_EQ(GUI::Labels()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(GUI::Labels()[1].text, "second");

    FrameLoop::Main().RunFrame();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(GUI::Labels().size(), 1u);
    GUI::RemovePass(second);
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(GUI::Labels().empty());
}

namespace {

// Uses no fixture, so it resets the shared loop itself before and after. Press and release are
// queued together: the key is down and held in the first frame and up in the second.
TEST(InputKeyTest, BackKeyWentDownForOneFrame) {
    platform::FrameLoop::Main().Reset();
    platform::Input::PressKey(platform::KeyCode::Escape);
    platform::Input::ReleaseKey(platform::KeyCode::Escape);
    EXPECT_FALSE(platform::Input::GetKeyDown(platform::KeyCode::Escape));
    platform::FrameLoop::Main().RunFrame();
    EXPECT_TRUE(platform::Input::GetKeyDown(platform::KeyCode::Escape));
    EXPECT_TRUE(platform::Input::GetKey(platform::KeyCode::Escape));
    platform::FrameLoop::Main().RunFrame();
    EXPECT_FALSE(platform::Input::GetKeyDown(platform::KeyCode::Escape));
    EXPECT_TRUE(platform::Input::GetKeyUp(platform::KeyCode::Escape));
    platform::FrameLoop::Main().Reset();
}

} // namespace
