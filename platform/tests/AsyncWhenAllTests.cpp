/*
 * Combines tasks with WhenAll and WhenAny and checks when the combined task ends and with which
 * result, error or cancellation. Most inputs come from TaskCompletionSource objects, so the test
 * itself picks the order in which they end, and no worker or frame loop is involved. WhenAll is
 * expected to report in input order however its inputs finish, while WhenAny follows the first to
 * end. The last test uses weak pointers to show that a finished race holds nothing of its losers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/async/WhenAll.h"

using namespace platform;

TEST(WhenAll, WaitsForEveryTaskAndKeepsInputOrder) {
    // The sources finish in the order 2, 0, 1, so a result list built by completion order would
    // read 30, 10, 20.
    std::vector<TaskCompletionSource<int>> sources(3);
    std::vector<Task<int>> tasks;
    for (auto& s : sources) tasks.push_back(s.GetTask());
    auto all = WhenAll(tasks);
    sources[2].TrySetResult(30);
    sources[0].TrySetResult(10);
    EXPECT_FALSE(all.IsCompleted());
    sources[1].TrySetResult(20);
    EXPECT_EQ(all.Result(), (std::vector<int>{10, 20, 30}));

    // With nothing to wait for, the combined task must be complete on return; otherwise a caller
    // awaiting an empty list would hang.
    EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).Result().empty());
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());

    // Passing tasks as separate arguments allows mixed result types, so the results come back as a
    // tuple.
    auto tuple = WhenAll(FromResult(1), FromResult(std::string("two")));
    EXPECT_EQ(tuple.Result(), std::make_tuple(1, std::string("two")));
}

TEST(WhenAll, FailsWithTheFirstErrorInInputOrderOnlyOnceAllHaveEnded) {
    TaskCompletionSource<> canceled, failedLate, failedEarly, running;
    // Input order is cancelled, "second", "third", running. The fault at index 1 must win over the
    // earlier one at index 2, and over the cancellation at index 0.
    auto all = WhenAll(canceled.GetTask(), failedLate.GetTask(), failedEarly.GetTask(), running.GetTask());
    failedEarly.TrySetException(std::make_exception_ptr(std::runtime_error("third")));
    canceled.TrySetCanceled();
    failedLate.TrySetException(std::make_exception_ptr(std::runtime_error("second")));
    EXPECT_FALSE(all.IsCompleted());
    running.TrySetResult();
    ASSERT_TRUE(all.IsFaulted());
    std::string error;
    try {
        all.Result();
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "second");

    TaskCompletionSource<int> ok, stopped;
    std::vector<Task<int>> tasks{ok.GetTask(), stopped.GetTask()};
    auto some = WhenAll(tasks);
    // Without any fault, a single cancelled input makes the whole cancelled, even though the other
    // one succeeds afterwards.
    stopped.TrySetCanceled();
    ok.TrySetResult(1);
    EXPECT_TRUE(some.IsCanceled());

    EXPECT_TRUE(WhenAll(std::vector<Task<>>{Task<>()}).IsFaulted());  // an empty handle is a bad argument
}

TEST(WhenAny, EndsWithTheFirstTaskToFinish) {
    TaskCompletionSource<std::string> slow, fast;
    std::vector<Task<std::string>> tasks{slow.GetTask(), fast.GetTask()};
    auto any = WhenAny(tasks);
    EXPECT_FALSE(any.IsCompleted());
    fast.TrySetResult("fast");
    slow.TrySetResult("slow");
    // The result pairs the winner's index with its value; the later TrySetResult on the slow
    // source must not change it.
    EXPECT_EQ(any.Result(), std::make_pair(1, std::string("fast")));

    // Among tasks already finished the lowest index wins.
    EXPECT_EQ(WhenAny(TaskCompletionSource<>().GetTask(), CompletedTask(), CompletedTask()).Result(), 1);

    TaskCompletionSource<> failing, other;
    auto failed = WhenAny(failing.GetTask(), other.GetTask());
    // The first task to end decides the race even when it ends badly; a failure is not skipped in
    // the hope of a later success.
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_THROW(failed.Result(), std::runtime_error);
    TaskCompletionSource<> canceled;
    auto stopped = WhenAny(canceled.GetTask(), other.GetTask());
    canceled.TrySetCanceled();
    EXPECT_TRUE(stopped.IsCanceled());

    // The call itself throws here, whereas WhenAll reports a bad argument through a faulted task.
    EXPECT_THROW(WhenAny(std::vector<Task<>>{}), std::invalid_argument);
}

// A task that loses the race and is never finished must not be kept alive by the race's
// callback: once everyone else lets it go, it is freed with what waits on it.
TEST(WhenAny, ATaskThatNeverFinishesIsFreedOnceDropped) {
    std::weak_ptr<int> watchVoid, watchInt;
    {
        TaskCompletionSource<void> loser, winner;
        auto sentinel = std::make_shared<int>(0);
        watchVoid = sentinel;
        // The callback holds the sentinel, so the sentinel lives exactly as long as the loser's
        // pending callbacks do.
        loser.GetTask().OnCompleted([sentinel] {});
        // Drops the test's own reference; otherwise the weak pointer could not tell whether the
        // callback was freed.
        sentinel.reset();
        auto any = WhenAny(std::vector<Task<>>{loser.GetTask(), winner.GetTask()});
        winner.TrySetResult();
        EXPECT_EQ(any.Result(), 1);
    }
    {
        TaskCompletionSource<int> loser, winner;
        auto sentinel = std::make_shared<int>(0);
        watchInt = sentinel;
        loser.GetTask().OnCompleted([sentinel] {});
        sentinel.reset();
        // Repeated with a result type, since the race then yields a pair instead of a bare index.
        auto any = WhenAny(std::vector<Task<int>>{loser.GetTask(), winner.GetTask()});
        winner.TrySetResult(7);
        EXPECT_EQ(any.Result(), (std::pair<int, int>{1, 7}));
    }
    EXPECT_TRUE(watchVoid.expired());
    EXPECT_TRUE(watchInt.expired());
}
