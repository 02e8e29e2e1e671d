/*
 * Checks in which frame and phase a coroutine resumes after waiting on a frame, a delay or a
 * condition, and how such waits end by cancellation, exception, destruction or a loop reset. Small
 * coroutines record the frame count and phase on resumption, and the tests advance the main loop
 * by hand and compare. The loop is shared by the tests, so the fixture resets it before and after
 * each one. The expected numbers rest on a step of 1/60 second, so 0.5 seconds is 30 frames.
 */
#include <gtest/gtest.h>

#include <coroutine>
#include <optional>
#include <thread>

#include "platform/async/Awaitables.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

using Where = std::pair<int64_t, FramePhase>;

// Outside a frame there is no current phase to report, so Initialization stands in. A coroutine
// that resumes before the first frame therefore records {0, Initialization}.
Where Now() {
    auto& loop = FrameLoop::Main();
    return {Time::frameCount(), loop.InFrame() ? loop.CurrentPhase() : FramePhase::Initialization};
}

// The awaiter is moved into the coroutine's own frame, while the output is a reference the caller
// must keep alive. If the wait throws or is cancelled, the output stays empty, which tests use as
// proof that the body did not go on.
Task<> AwaitThen(FrameAwaiter wait, std::optional<Where>& resumedAt) {
    co_await std::move(wait);
    resumedAt = Now();
}

class FrameWaits : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::Main().Reset(); }
    void TearDown() override { FrameLoop::Main().Reset(); }
    FrameLoop& loop = FrameLoop::Main();
};

// Starts `makeWait` from a hook that runs once, in `phase` of the next frame.
void StartInPhase(FramePhase phase, std::function<FrameAwaiter()> makeWait, std::optional<Where>& resumedAt,
                  Task<>& task) {
    auto& loop = FrameLoop::Main();
    // The hook's id is known only after Add returns, by which time the lambda has been stored. The
    // shared integer lets that stored copy see the id written afterwards.
    auto token = std::make_shared<int>(0);
    *token = loop.Add(phase, [&loop, token, makeWait, &resumedAt, &task] {
        // Removing itself first makes the hook run once; otherwise it would start a new wait in
        // every later frame.
        loop.Remove(*token);
        task = AwaitThen(makeWait(), resumedAt);
    });
}

} // namespace

TEST_F(FrameWaits, ResumeAtTheirPhaseOfThisOrALaterFrame) {
    using P = FramePhase;
    // One row of the table: the wait starts in startPhase of frame 1, and expected is the frame
    // and phase in which it must resume.
    struct Case {
        const char* name;
        P startPhase;
        std::function<FrameAwaiter()> wait;
        Where expected;
    };
    // A yield to a phase still ahead resumes in frame 1, and one to the running or a passed phase
    // resumes in frame 2. NextFrame skips the current frame's Update even when started before it,
    // unlike a plain Yield. Two delay frames, or two steps of time, begun in frame 1 end in frame
    // 3.
    const Case cases[] = {
        {"NextFrame from Update", P::Update, [] { return NextFrame(); }, {2, P::Update}},
        {"NextFrame from Initialization", P::Initialization, [] { return NextFrame(); }, {2, P::Update}},
        {"Yield to a later phase", P::Update, [] { return Yield(P::PostLateUpdate); }, {1, P::PostLateUpdate}},
        {"Yield to the running phase", P::Update, [] { return Yield(P::Update); }, {2, P::Update}},
        {"Yield to a passed phase", P::LateUpdate, [] { return Yield(P::Initialization); }, {2, P::Initialization}},
        {"Yield from before Update", P::Input, [] { return Yield(); }, {1, P::Update}},
        {"DelayFrame 2", P::Update, [] { return DelayFrame(2); }, {3, P::Update}},
        {"DelayFrame 1 before Update", P::Initialization, [] { return DelayFrame(1); }, {2, P::Update}},
        {"Delay of two steps", P::Update, [] { return Delay(2.0 / 60); }, {3, P::Update}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        std::optional<Where> at;
        Task<> task;
        StartInPhase(c.startPhase, c.wait, at, task);
        // Four frames are enough because the latest expected resumption is in frame 3.
        loop.RunFrames(4);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(*at, c.expected);
    }
}

// Between frames no frame is in progress, so NextFrame means the very next one to run, here frame
// 1.
TEST_F(FrameWaits, AwaitedBetweenFramesResumeInTheFirstFrame) {
    std::optional<Where> next, end, zero;
    auto a = AwaitThen(NextFrame(), next);
    auto b = AwaitThen(Yield(FramePhase::EndOfFrame), end);
    auto c = AwaitThen(DelayFrame(0), zero);
    ASSERT_TRUE(c.IsCompleted());  // no frame to wait for
    EXPECT_EQ(*zero, Where(0, FramePhase::Initialization));
    loop.RunFrame();
    EXPECT_EQ(*next, Where(1, FramePhase::Update));
    EXPECT_EQ(*end, Where(1, FramePhase::EndOfFrame));
}

// The scaled delay gathers 10 frames, stands still for 100 frames at time scale 0, and needs 20
// more to reach 0.5 seconds. It is therefore unfinished at frame 129 and ends at frame 130, while
// the other two end at frame 30.
TEST_F(FrameWaits, GameTimeDelayStopsWithTheTimeScaleWhileUnscaledGoesOn) {
    std::optional<Where> game, unscaled, real;
    auto a = AwaitThen(Delay(0.5), game);
    auto b = AwaitThen(Delay(0.5, DelayType::UnscaledDeltaTime), unscaled);
    auto c = AwaitThen(Delay(0.5, DelayType::Realtime), real);
    loop.RunFrames(10);
    Time::SetTimeScale(0);
    loop.RunFrames(100);
    EXPECT_FALSE(game);
    EXPECT_EQ(unscaled->first, 30);
    EXPECT_EQ(real->first, 30);
    Time::SetTimeScale(1);
    loop.RunFrames(19);
    EXPECT_FALSE(game);
    loop.RunFrame();
    EXPECT_EQ(game->first, 130);  // 10 + 20 frames of game time
}

// The exception comes from creating the wait, before anything is awaited.
TEST_F(FrameWaits, NegativeTimesAreRejected) {
    EXPECT_THROW((void)Delay(-0.1), std::invalid_argument);
    EXPECT_THROW((void)DelayFrame(-1), std::invalid_argument);
}

TEST_F(FrameWaits, ConditionsArePolledOncePerFrameUntilTheyHold) {
    int polls = 0;
    bool open = false;
    std::optional<Where> until, whileClosed;
    auto a = AwaitThen(WaitUntil([&] { ++polls; return open; }), until);
    auto b = AwaitThen(WaitWhile([&] { return !open; }), whileClosed);
    EXPECT_EQ(polls, 1);  // asked once at the await
    loop.RunFrames(3);
    // One poll at the await plus one in each of three frames makes 4. The fifth, in frame 4, finds
    // the condition true, and the count then stays at 5.
    EXPECT_EQ(polls, 4);
    open = true;
    loop.RunFrame();
    EXPECT_EQ(*until, Where(4, FramePhase::Update));
    EXPECT_EQ(*whileClosed, Where(4, FramePhase::Update));
    loop.RunFrames(3);
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(FrameScheduler::Main().PendingCount(FramePhase::Update), 0u);

    std::optional<Where> at;
    auto already = AwaitThen(WaitUntil([] { return true; }), at);
    EXPECT_TRUE(already.IsCompletedSuccessfully());
}

TEST_F(FrameWaits, AThrowingConditionFailsTheWait) {
    int polls = 0;
    std::optional<Where> at;
    auto task = AwaitThen(WaitUntil([&]() -> bool {
                              if (++polls == 3) throw std::runtime_error("sensor lost");
                              return false;
                          }),
                          at);
    // The first poll happens at the await and the third in frame 2, where it throws. The remaining
    // three frames must not poll again, and the exception is handed to whoever reads the task's
    // result.
    loop.RunFrames(5);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
    EXPECT_EQ(polls, 3);
}

// Runs the same cancellation check over several kinds of wait. Cancel must finish the task inside
// the call, with no frame needed, and leave nothing pending in any phase.
TEST_F(FrameWaits, CancellingEndsEveryKindOfWaitAtOnceAndStopsItsPolling) {
    struct Case {
        const char* name;
        std::function<FrameAwaiter(CancellationToken)> wait;
    };
    int polls = 0;
    const Case cases[] = {
        {"NextFrame", [](CancellationToken t) { return NextFrame(t); }},
        {"Yield", [](CancellationToken t) { return Yield(FramePhase::LateUpdate, t); }},
        {"Delay", [](CancellationToken t) { return Delay(10, t); }},
        {"DelayFrame", [](CancellationToken t) { return DelayFrame(100, t); }},
        {"WaitUntil", [&](CancellationToken t) { return WaitUntil([&] { ++polls; return false; }, t); }},
        {"WaitWhile", [&](CancellationToken t) { return WaitWhile([&] { ++polls; return true; }, t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        CancellationTokenSource source;
        std::optional<Where> at;
        auto task = AwaitThen(c.wait(source.Token()), at);
        // NextFrame and Yield would already be finished after a frame, so they are cancelled
        // without running one. The others run two frames first, so they are cancelled in the
        // middle of their wait.
        if (std::string(c.name) != "NextFrame" && std::string(c.name) != "Yield") loop.RunFrames(2);
        ASSERT_FALSE(task.IsCompleted());
        source.Cancel();
        ASSERT_TRUE(task.IsCanceled());
        EXPECT_THROW(task.Result(), OperationCanceledException);
        int pollsAtCancel = polls;
        loop.RunFrames(3);
        EXPECT_EQ(polls, pollsAtCancel);
        EXPECT_FALSE(at);
        for (int p = 0; p < FramePhaseCount; ++p)
            EXPECT_EQ(FrameScheduler::Main().PendingCount(static_cast<FramePhase>(p)), 0u);

        // A token cancelled beforehand ends the wait without suspending.
        auto late = AwaitThen(c.wait(source.Token()), at);
        EXPECT_TRUE(late.IsCanceled());
    }
}

TEST_F(FrameWaits, CancellingFromAnotherThreadResumesOnTheMainThread) {
    CancellationTokenSource source;
    bool resumedOnMain = false;
    // The lambda captures nothing and takes what it needs as parameters, which are kept in the
    // coroutine frame. Captures would live in the temporary lambda object, which is gone before
    // the coroutine resumes.
    auto task = [](CancellationToken token, bool& onMain) -> Task<> {
        try {
            co_await Delay(100, token);
        } catch (const OperationCanceledException&) {
            onMain = FrameLoop::Main().IsMainThread();
            // Rethrowing is what makes the task end as canceled; swallowing the exception would
            // complete it normally.
            throw;
        }
    }(source.Token(), resumedOnMain);
    // Joining guarantees that Cancel has returned before the next check, so the unfinished task
    // shows that the resumption was left to the main thread.
    std::thread([&] { source.Cancel(); }).join();
    EXPECT_FALSE(task.IsCompleted());  // waits for the main thread's next drain
    loop.RunFrame();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_TRUE(resumedOnMain);
}

namespace {
// A bare coroutine whose frame the test destroys while it waits.
struct Detached {
    // The coroutine starts running inside the call that creates it and stays suspended at its end.
    // Nothing destroys the frame automatically, so whoever holds the handle must do it.
    struct promise_type {
        Detached get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

// The threshold of 1000 polls lies far beyond the few frames the test runs, so the wait is still
// open when the frame is destroyed.
Detached WaitForever(int& polls, bool& resumed) {
    co_await WaitUntil([&] { ++polls; return polls > 1000; });
    resumed = true;
}
} // namespace

TEST_F(FrameWaits, AWaitWhoseCoroutineIsDestroyedIsNoLongerPolled) {
    int polls = 0;
    bool resumed = false;
    auto routine = WaitForever(polls, resumed);
    loop.RunFrames(2);
    EXPECT_EQ(polls, 3);
    // Destroying the coroutine frame also destroys the awaiter inside it, which must withdraw its
    // pending entry. Otherwise the scheduler would go on polling a condition that no longer
    // exists.
    routine.handle.destroy();
    loop.RunFrames(2);
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(FrameScheduler::Main().PendingCount(FramePhase::Update), 0u);
}

// A reset discards pending waits without resuming or cancelling them, so the old task stays
// incomplete even after its token is cancelled.
TEST_F(FrameWaits, ResetDropsPendingWaitsAndLaterWaitsStillRun) {
    int polls = 0;
    CancellationTokenSource source;
    std::optional<Where> dropped, fresh;
    auto old = AwaitThen(WaitUntil([&] { ++polls; return false; }, source.Token()), dropped);
    loop.RunFrames(2);
    loop.Reset();
    source.Cancel();  // a dropped wait is not resumed by its token either
    loop.RunFrames(3);
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(old.IsCompleted());
    EXPECT_FALSE(dropped);

    auto next = AwaitThen(NextFrame(), fresh);
    loop.RunFrame();
    // The reset also restarted the frame count: three frames ran after it, so this one is frame 4.
    EXPECT_EQ(*fresh, Where(4, FramePhase::Update));
}

namespace {
// A routine the engine keeps resuming: one beat per second of game time until cancelled.
Task<> Heartbeat(int& beats, CancellationToken token) {
    for (;;) {
        co_await Delay(1.0, token);
        ++beats;
    }
}
} // namespace

TEST_F(FrameWaits, ARoutineLoopsOnItsWaitsUntilCancelled) {
    int beats = 0;
    CancellationTokenSource source;
    auto routine = Heartbeat(beats, source.Token());
    routine.Forget();
    // 210 frames are 3.5 seconds of game time. Beats fall at frames 60, 120 and 180, and the
    // fourth wait is still open when the cancel arrives.
    loop.RunFrames(60 * 3 + 30);
    EXPECT_EQ(beats, 3);
    source.Cancel();
    EXPECT_TRUE(routine.IsCanceled());
    loop.RunFrames(120);
    EXPECT_EQ(beats, 3);
}
