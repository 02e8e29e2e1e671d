// Waits on the main frame loop, for coroutines returning Task<T> (and the routines the engine
// resumes after a wait). Each wait is polled once per run of its phase and resumes its coroutine
// there, on the main thread. Every wait takes an optional token: cancelling it ends the wait at once
// (from another thread: at the main thread's next drain) with OperationCanceledException. A wait
// whose coroutine is destroyed, or that FrameLoop::Reset drops, is never polled or resumed again.
//
// GCC 12 destroys a lambda written inside a co_await expression twice. A lambda that captures by
// value anything with a destructor (shared_ptr, string, function) must be named before the await:
//   auto ready = [self] { return self->loaded; };
//   co_await WaitUntil(ready);
// Lambdas capturing only references, pointers or `this` are unaffected.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "platform/async/Cancellation.h"
#include "platform/async/FrameScheduler.h"
#include "platform/async/Task.h"

namespace platform {

enum class DelayType {
    DeltaTime,          // game time: follows Time::timeScale, so a time scale of 0 halts it
    UnscaledDeltaTime,  // unscaled frame time
    Realtime,           // real time; the unscaled clock follows the wall clock in real-time mode
};

// Seconds on the clock that `type` reads.
double ClockSeconds(DelayType type);

namespace detail {

class FrameWait : public IFrameWork, public std::enable_shared_from_this<FrameWait> {
public:
    // `poll` answers true once the wait is over; with `pollAtOnce` it is asked before suspending too.
    FrameWait(FramePhase phase, std::function<bool()> poll, bool pollAtOnce, CancellationToken token);

    bool Ready();
    void Suspend(std::coroutine_handle<> handle);
    void Finish() const;
    void Abandon();

    bool Tick() override;
    void Drop() override;

private:
    enum class State { Idle, Waiting, Succeeded, Failed, Canceled, Dropped, Abandoned };
    void OnCanceled();
    void Complete(State state);

    FramePhase phase_;
    std::function<bool()> poll_;
    bool pollAtOnce_;
    CancellationToken token_;
    CancellationTokenRegistration registration_;
    std::coroutine_handle<> handle_;
    std::exception_ptr error_;
    State state_ = State::Idle;
};

} // namespace detail

// The awaiter every wait below returns; await it once, right away.
class [[nodiscard]] FrameAwaiter {
public:
    explicit FrameAwaiter(std::shared_ptr<detail::FrameWait> wait) : wait_(std::move(wait)) {}
    FrameAwaiter(FrameAwaiter&&) noexcept = default;
    FrameAwaiter& operator=(FrameAwaiter&&) = delete;
    ~FrameAwaiter() {
        if (wait_) wait_->Abandon();
    }

    bool await_ready() { return wait_->Ready(); }
    void await_suspend(std::coroutine_handle<> handle) { wait_->Suspend(handle); }
    void await_resume() const { wait_->Finish(); }

private:
    std::shared_ptr<detail::FrameWait> wait_;
};

// Resumes in the next frame's Update phase.
FrameAwaiter NextFrame(CancellationToken token = {});

// Resumes at `timing` of the current frame when that phase has not started yet, else of the next frame.
FrameAwaiter Yield(FramePhase timing = FramePhase::Update, CancellationToken token = {});

// Resumes in the first Update phase at which `seconds` have passed on the clock of `type`, counted
// from the call. Throws std::invalid_argument for a negative time.
FrameAwaiter Delay(double seconds, DelayType type = DelayType::DeltaTime, CancellationToken token = {});
FrameAwaiter Delay(double seconds, CancellationToken token);

// Resumes in the Update phase `frames` frames later; 0 goes on at once. Throws
// std::invalid_argument for a negative count.
FrameAwaiter DelayFrame(int frames, CancellationToken token = {});

// Go on at once when the condition already holds, else poll it in every Update phase. A predicate
// that throws fails the wait with its error.
FrameAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
FrameAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token = {});

} // namespace platform
