/*
 * Checks how a cancellation source passes a cancel on to callbacks registered through its token,
 * and how disposing or destroying a registration withdraws its callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

using namespace platform;

TEST(Cancellation, CallbacksRunOnceInRegistrationOrderAndDisposedOnesNever) {
    CancellationTokenSource source;
    auto token = source.Token();
    std::vector<int> calls;
    // The registrations are kept in variables because destroying one unregisters its callback.
    auto first = token.Register([&] { calls.push_back(1); });
    auto dropped = token.Register([&] { calls.push_back(2); });
    auto third = token.Register([&] { calls.push_back(3); });
    dropped.Dispose();
    // A second dispose does nothing, just as the second Cancel below does not run the callbacks
    // again.
    dropped.Dispose();
    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    source.Cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);

    auto late = token.Register([&] { calls.push_back(4); });  // already cancelled: runs at once
    EXPECT_EQ(calls.back(), 4);
}

TEST(Cancellation, ADestroyedRegistrationUnregistersAndTheNoneTokenNeverFires) {
    CancellationTokenSource source;
    bool called = false;
    { auto scoped = source.Token().Register([&] { called = true; }); }
    source.Cancel();
    EXPECT_FALSE(called);

    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    auto never = none.Register([&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(none.IsCancellationRequested());
}

TEST(Cancellation, ACallbackThatThrowsDoesNotStopTheOthers) {
    CancellationTokenSource source;
    bool second = false;
    auto a = source.Token().Register([] { throw std::runtime_error("first"); });
    auto b = source.Token().Register([&] { second = true; });
    // Cancel still runs the callbacks after the throwing one and then lets the exception reach its
    // caller, so code that calls Cancel must be ready for it. The source counts as cancelled even
    // then.
    EXPECT_THROW(source.Cancel(), std::runtime_error);
    EXPECT_TRUE(second);
    EXPECT_TRUE(source.IsCancellationRequested());
}
