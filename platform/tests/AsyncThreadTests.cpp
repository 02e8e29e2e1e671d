#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/async/ThreadPool.h"
#include "platform/async/WhenAll.h"
#include "platform/core/Console.h"

using namespace platform;

namespace {

class ThreadHops : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::Main().Reset(); }
    void TearDown() override { FrameLoop::Main().Reset(); }
    FrameLoop& loop = FrameLoop::Main();
};

Task<int> SumOnPool(int n, bool& resumedOnMain) {
    int sum = co_await RunOnThreadPool([n] {
        if (FrameLoop::Main().IsMainThread()) throw std::logic_error("ran on the main thread");
        int s = 0;
        for (int i = 1; i <= n; ++i) s += i;
        return s;
    });
    resumedOnMain = FrameLoop::Main().IsMainThread();
    co_return sum;
}

// Hops to a worker and back `rounds` times; `mainSteps` is touched on the main thread only.
Task<> PingPong(int rounds, int& mainSteps, std::atomic<int>& poolSteps) {
    for (int i = 0; i < rounds; ++i) {
        co_await SwitchToThreadPool();
        if (!ThreadPool::Shared().IsWorkerThread()) throw std::logic_error("not on a worker");
        ++poolSteps;
        co_await SwitchToMainThread();
        if (!FrameLoop::Main().IsMainThread()) throw std::logic_error("not on the main thread");
        ++mainSteps;
    }
}

} // namespace

TEST_F(ThreadHops, PoolWorkCompletesOnTheMainThreadWhenFramesRun) {
    bool onMain = false;
    auto task = SumOnPool(100, onMain);
    ASSERT_TRUE(loop.RunUntil([&] { return task.IsCompleted(); }, 1000000));
    EXPECT_EQ(task.Result(), 5050);
    EXPECT_TRUE(onMain);

    auto failing = RunOnThreadPool([]() -> int { throw std::runtime_error("disk gone"); });
    ASSERT_TRUE(loop.RunUntil([&] { return failing.IsCompleted(); }, 1000000));
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST_F(ThreadHops, ACancelledTokenSkipsPoolWork) {
    CancellationTokenSource source;
    source.Cancel();
    std::atomic<bool> ran{false};
    auto task = RunOnThreadPool([&] { ran = true; }, source.Token());
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(ran);
}

TEST_F(ThreadHops, ManyCoroutinesHopBetweenWorkersAndTheMainThreadWithoutDeadlock) {
    int mainSteps = 0;
    std::atomic<int> poolSteps{0};
    std::vector<Task<>> hops;
    for (int i = 0; i < 16; ++i) hops.push_back(PingPong(5, mainSteps, poolSteps));
    auto all = WhenAll(hops);
    ASSERT_TRUE(loop.RunUntil([&] { return all.IsCompleted(); }, 1000000));
    all.Result();
    EXPECT_EQ(mainSteps, 80);
    EXPECT_EQ(poolSteps.load(), 80);
}

TEST_F(ThreadHops, SwitchingToTheMainThreadFromItGoesOnAtOnce) {
    auto task = []() -> Task<int> {
        co_await SwitchToMainThread();
        co_return 1;
    }();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(ThreadHops, ThePoolRunsAtLeastTwoJobsAtOnce) {
    auto& pool = ThreadPool::Shared();
    EXPECT_GE(pool.MaxWorkerCount(), 2);
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> met{0};
    auto meet = [&] {
        std::unique_lock lock(mutex);
        ++arrived;
        cv.notify_all();
        // Each job waits for the other: with one worker this would never succeed.
        if (cv.wait_for(lock, std::chrono::seconds(30), [&] { return arrived == 2; })) ++met;
    };
    auto a = RunOnThreadPool(meet);
    auto b = RunOnThreadPool(meet);
    ASSERT_TRUE(loop.RunUntil([&] { return a.IsCompleted() && b.IsCompleted(); }, 100000000));
    EXPECT_EQ(met.load(), 2);
}

TEST(ThreadPoolWorkers, StartOnlyAsManyWorkersAsJobsRunAtOnce) {
    ThreadPool pool(8);
    EXPECT_EQ(pool.WorkerCount(), 0);
    // Three jobs that wait for each other need three workers, and get no more.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0, met = 0;
    auto meet = [&] {
        std::unique_lock lock(mutex);
        ++arrived;
        cv.notify_all();
        if (cv.wait_for(lock, std::chrono::seconds(30), [&] { return arrived == 3; })) ++met;
        cv.notify_all();
    };
    for (int i = 0; i < 3; ++i) pool.Enqueue(meet);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return met == 3; }));
    }
    EXPECT_EQ(pool.WorkerCount(), 3);
}

namespace {

// Sleeps on a pool thread for `ms`, then hands `id` back to the main thread.
Task<int> SlowOnPool(int id, int ms) {
    co_await SwitchToThreadPool();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    co_await SwitchToMainThread();
    co_return id;
}

} // namespace

// What a frame sees of pool work is fixed by the frame that handed it out, not by how fast the
// workers ran: work queued in a frame comes back at the start of the next one, which waits for it,
// in the order it was handed out.
TEST_F(ThreadHops, InLockstepPoolWorkReturnsOnTheNextFrameInTheOrderItWasHandedOut) {
    ASSERT_TRUE(loop.Lockstep());
    std::vector<int> order;
    std::vector<Task<>> tasks;
    // The first job handed out is the slowest to finish.
    for (int id = 0; id < 4; ++id) {
        tasks.push_back([](int id, std::vector<int>& order) -> Task<> {
            order.push_back(co_await SlowOnPool(id, 40 - 10 * id));
        }(id, order));
    }
    EXPECT_EQ(loop.JobsInFlight(), 4);
    loop.RunFrame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(loop.JobsInFlight(), 0);

    // Round trips take two frames each, whatever the workers do meanwhile.
    int mainSteps = 0;
    std::atomic<int> poolSteps{0};
    auto hops = PingPong(3, mainSteps, poolSteps);
    for (int frame = 1; frame <= 3; ++frame) {
        loop.RunFrame();
        EXPECT_EQ(mainSteps, frame);
    }
    EXPECT_TRUE(hops.IsCompletedSuccessfully());
}

TEST_F(ThreadHops, APoolJobQueuedFromAWorkerIsWaitedForWithTheOneThatQueuedIt) {
    std::atomic<bool> innerDone{false};
    auto outer = RunOnThreadPool([&] {
        ThreadPool::Shared().Enqueue([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            FrameLoop::Main().Post([&] { innerDone = true; });
        });
    });
    loop.RunFrame();
    EXPECT_TRUE(outer.IsCompletedSuccessfully());
    EXPECT_TRUE(innerDone.load());
}

TEST_F(ThreadHops, OnlyAJobRunningPastTheLockstepLimitLetsAFrameGoOnWithoutIt) {
    ConsoleCapture console;
    loop.SetLockstepLimit(0.05);
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    auto stuck = RunOnThreadPool([&] {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
    });
    loop.RunFrame();
    EXPECT_FALSE(stuck.IsCompleted());
    EXPECT_TRUE(console.ContainsSubstring("went on without work still running on other threads after 0.05 s"));
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(loop.RunUntil([&] { return stuck.IsCompleted(); }, 1000000));
}

// Free-running, as on a device, a frame takes what has arrived and waits for nothing.
TEST_F(ThreadHops, FreeRunningAFrameDoesNotWaitForPoolWork) {
    loop.SetLockstep(false);
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    auto held = RunOnThreadPool([&] {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
    });
    loop.RunFrames(3);
    EXPECT_FALSE(held.IsCompleted());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(loop.RunUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return held.IsCompleted();
    }, 100000));
}
