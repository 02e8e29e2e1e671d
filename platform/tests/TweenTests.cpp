// Tweens: eases, value tweens on game and unscaled time, sequences with callbacks, kill and
// complete, and tweens that die with their object.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/anim/tween/Tween.h"
#include "platform/core/Time.h"
#include "platform/core/FrameLoop.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace platform;
using namespace platform::tween;

class TweenTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One frame is a tenth of a second, so Frames(3) means 0.3 s of tween time at normal time
        // scale.
        FrameLoop::Main().SetFixedStep(0.1);
    }
    void TearDown() override {
        // Time scale and step are global, and some tests stop game time altogether, so both are
        // put back here.
        Time::SetTimeScale(1);
        FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        EngineTest::TearDown();
    }
    static void Frames(int n) { FrameLoop::Main().RunFrames(n); }
};

TEST(TweenEaseTest, EndsMeetAndShapesDiffer) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
                   Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5);
    }
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);   // backs off first
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);  // overshoots
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
}

TEST_F(TweenTest, ScaleMovesOverItsDurationAndCompletesOnce) {
    auto& go = GameObject::Create("Panel");
    go.transform().SetLocalScale(Vector3::zero());
    int completed = 0;
    DOScale(go.transform(), 1.0f, 0.5f)->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // 0.3 s of 0.5 s with a linear ease gives 0.6. The five frames after that run past the end:
    // the value must land on exactly 1, the callback must fire once, and the manager must let the
    // tween go.
    Frames(3);
    EXPECT_NEAR(go.transform().localScale().x, 0.6f, 1e-4);
    Frames(5);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenManager::TotalPlayingTweens(), 0);
}

TEST_F(TweenTest, IndependentTweensRunWhileGameTimeStands) {
    auto& go = GameObject::Create("Panel");
    auto group = go.AddComponent<ui::CanvasGroup>();
    auto scaled = DOMove(go.transform(), {10, 0, 0}, 0.2f);
    // SetUpdate(true) puts this fade on unscaled time. The move above has no such setting, so it
    // stays at its start and remains active while the time scale is 0.
    DOFade(*group, 0.0f, 0.2f)->SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(go.transform().position().x, 0.0f);
    EXPECT_TRUE(scaled->IsActive());
}

TEST_F(TweenTest, SequencesRunInOrderWithCallbacks) {
    auto& go = GameObject::Create("Item");
    std::vector<std::string> log;
    auto seq = DOSequence();
    seq->Append(DOLocalMove(go.transform(), {0, 100, 0}, 0.2f));
    // Logs the height at the moment of the call, which shows that the move has reached its final
    // value before the callback runs.
    seq->AppendCallback([&] { log.push_back("landed at " + std::to_string(int(go.transform().localPosition().y))); });
    seq->Append(DOScale(go.transform(), 2.0f, 0.2f));
    // Join starts the rotation together with the scale before it, not after it. The sequence thus
    // lasts 0.2 + 0.2 = 0.4 s, well inside the eight frames.
    seq->Join(DORotate(go.transform(), {0, 0, 90}, 0.2f));
    seq->OnComplete([&] { log.push_back("done"); });
    Frames(8);
    EXPECT_EQ(log, (std::vector<std::string>{"landed at 100", "done"}));
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 2.0f);
    EXPECT_NEAR(go.transform().localEulerAngles().z, 90.0f, 1e-3);
}

TEST_F(TweenTest, ALoopingSequencePlaysTheEndOfEveryLoop) {
    // A timer: a wait, then a callback at the very end, repeated for ever on real time. Every
    // loop's callback fires once, although no frame lands exactly on a loop's end.
    Time::SetTimeScale(0);
    int fired = 0;
    auto timer = DOSequence();
    // Loops end at 0.25, 0.50 and 0.75 s. Two frames (0.2 s) reach none of them, the third (0.3 s)
    // passes the first, and nine (0.9 s) have passed all three.
    timer->AppendInterval(0.25f);
    timer->AppendCallback([&] { ++fired; });
    timer->SetLoops(-1, LoopType::Restart);
    timer->SetUpdate(true);
    Frames(2);
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(fired, 1);
    Frames(6);
    EXPECT_EQ(fired, 3);
    // The sequence would repeat for ever, and its callback refers to a local counter, so it must
    // end before the test returns.
    timer->Kill();
}

TEST_F(TweenTest, KillCompleteAndLinkedObjects) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    auto& c = GameObject::Create("C");
    int completions = 0;
    auto killed = DOLocalMove(a.transform(), {10, 0, 0}, 1.0f);
    killed->OnComplete([&] { ++completions; });
    auto completed = DOLocalMove(b.transform(), {10, 0, 0}, 1.0f);
    completed->OnComplete([&] { ++completions; });
    auto linked = DOLocalMove(c.transform(), {10, 0, 0}, 1.0f);
    Frames(2);
    // Kill leaves the value where it is, about 0.2 s into the move, and does not call OnComplete.
    // Complete jumps to the end value and does call it, which accounts for the single completion.
    killed->Kill();
    completed->Complete();
    // No link is set up by the test: a tween made from a transform ends when its object is
    // destroyed.
    DestroyImmediate(c);
    Frames(2);
    EXPECT_LT(a.transform().localPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(linked->IsActive());
}

TEST_F(TweenTest, PunchSpringsBackToTheStart) {
    auto& go = GameObject::Create("Button");
    DOPunchScale(go.transform(), {0.2f, 0.2f, 0}, 0.5f, 4);
    // At 0.2 s of 0.5 s the scale is still swinging. Six more frames run past the end, where it
    // must be exactly the starting value, with no remainder left over.
    Frames(2);
    EXPECT_NE(go.transform().localScale().x, 1.0f);
    Frames(6);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.0f);
}

} // namespace
