/*
 * Tests coroutine tasks and the frame loop's reset and real-time clock. A task runs at once up to
 * its first unfinished await, and completing the source resumes its awaiters within that same
 * call, so no frames are needed. The frame loop tests use the shared main loop and therefore reset
 * it before they begin.
 */
#include <gtest/gtest.h>

#include "platform/async/Task.h"
#include "platform/core/Console.h"

using namespace platform;

namespace {
Task<int> AddLater(Task<int> a, int b) { co_return co_await a + b; }
// The unreachable co_return is what makes this function a coroutine, so the exception is stored in
// the returned task. Without it the throw would leave the call itself.
Task<> Throws() {
    throw std::runtime_error("boom");
    co_return;
}
} // namespace

TEST(Task, RunsEagerlyAndResumesAwaitersInOrder) {
    TaskCompletionSource<int> source;
    auto t1 = AddLater(source.GetTask(), 1);
    auto t2 = AddLater(source.GetTask(), 2);
    EXPECT_FALSE(t1.IsCompleted());
    std::vector<int> order;
    t1.OnCompleted([&] { order.push_back(1); });
    t2.OnCompleted([&] { order.push_back(2); });
    source.TrySetResult(10);
    EXPECT_EQ(t1.Result(), 11);
    EXPECT_EQ(t2.Result(), 12);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // A source accepts one outcome; a later attempt returns false and changes nothing.
    EXPECT_FALSE(source.TrySetResult(3));
    // Awaiting a task that is already complete does not suspend, so the result is there as soon as
    // the call returns.
    EXPECT_EQ(AddLater(FromResult(1), 1).Result(), 2);
}

TEST(Task, ErrorsAndCancellationReachAwaitersAndForgottenFailuresReachTheConsole) {
    ConsoleCapture capture;
    auto t = Throws();
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), std::runtime_error);
    // Forget reports the failure to the console, so the capture has to exist before this call.
    t.Forget();
    EXPECT_TRUE(capture.ContainsSubstring("boom"));
    TaskCompletionSource<int> source;
    auto awaiting = AddLater(source.GetTask(), 1);
    source.TrySetCanceled();
    EXPECT_TRUE(awaiting.IsCanceled());
    EXPECT_THROW(awaiting.Result(), OperationCanceledException);
}

TEST(Task, EveryAwaiterSeesTheSameValue) {
    TaskCompletionSource<std::string> source;
    // The lambda takes the task as a parameter and captures nothing. Parameters are kept in the
    // coroutine's own frame, while the lambda object is gone after this statement, so a capture
    // would dangle once the coroutine resumes.
    auto first = [](Task<std::string> t) -> Task<std::string> { co_return co_await t; }(source.GetTask());
    auto second = [](Task<std::string> t) -> Task<std::string> { co_return co_await t; }(source.GetTask());
    source.TrySetResult("value");
    EXPECT_EQ(first.Result(), "value");
    EXPECT_EQ(second.Result(), "value");
    // The source still holds the string after two awaiters have read it, so neither may move it
    // out.
    EXPECT_EQ(source.GetTask().Result(), "value");
}

#include <chrono>
#include <thread>

#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"

TEST(FrameLoop, ResetKeepsPersistentHooksAndDropsTheRest) {
    auto& loop = FrameLoop::Main();
    loop.Reset();
    // The persistent hook outlives this test, so what it touches must too.
    static int persistent = 0;
    int plain = 0;
    persistent = 0;
    // A persistent hook is known by a token and survives Reset, so it has to be removed explicitly
    // at the end.
    int token = loop.AddPersistent(FramePhase::Update, [] { ++persistent; });
    auto plainHook = loop.Subscribe(FramePhase::Update, [&] { ++plain; });
    loop.RunFrame();
    auto resetting = loop.Subscribe(FramePhase::Update, [&loop] { loop.Reset(); });  // a reset from inside a frame is safe
    loop.RunFrame();
    loop.RunFrames(2);
    loop.Remove(token);
    // The persistent hook sees all four frames. The plain one sees the first and the one in which
    // the reset happens, then is gone.
    EXPECT_EQ(persistent, 4);
    EXPECT_EQ(plain, 2);
}

TEST(FrameLoop, TheFirstRealTimeFrameAfterAResetStepsFromTheReset) {
    auto& loop = FrameLoop::Main();
    loop.Reset();
    loop.SetRealtime(true);
    loop.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    loop.Reset();
    loop.SetRealtime(true);
    loop.RunFrame();
    // Measured from the frame before the sleep, the step would be at least 0.3 seconds; staying
    // below 0.15 shows that it starts at the reset.
    EXPECT_LT(Time::unscaledDeltaTimeAsDouble(), 0.15);
    // Another loop's frames leave this loop's timestamp alone.
    FrameLoop other;
    other.SetRealtime(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.RunFrame();
    loop.RunFrame();
    // Had the other loop's frame moved a shared timestamp, this step would be close to zero
    // instead of covering the second sleep.
    EXPECT_GT(Time::unscaledDeltaTimeAsDouble(), 0.25);
    loop.Reset();
}
