/*
 * Turns conditions polled on the frame loop into awaiters for coroutines. The factory functions at
 * the bottom wrap a condition in a FrameWait; co_await asks Ready first, and if that answers
 * false, Suspend queues the wait in its phase of the FrameScheduler, whose runs call Tick. A poll
 * that succeeds or throws and a cancellation all end a queued wait through Complete, which resumes
 * the coroutine, and Finish then returns or throws according to state_. Once state_ has left
 * Waiting, later endings do nothing, so the first one wins.
 */
#include "platform/async/Awaitables.h"

#include <stdexcept>

#include "platform/async/Task.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Clock steps are sums of doubles; without a little slack a delay of exactly n steps could
// resume one frame late.
constexpr double ClockSlack = 1e-9;

FrameAwaiter MakeWait(FramePhase phase, std::function<bool()> poll, bool pollAtOnce, CancellationToken token) {
    return FrameAwaiter(std::make_shared<detail::FrameWait>(phase, std::move(poll), pollAtOnce, std::move(token)));
}
} // namespace

double ClockSeconds(DelayType type) {
    // Realtime and UnscaledDeltaTime both read the unscaled clock.
    return type == DelayType::DeltaTime ? Time::timeAsDouble() : Time::unscaledTimeAsDouble();
}

namespace detail {

FrameWait::FrameWait(FramePhase phase, std::function<bool()> poll, bool pollAtOnce, CancellationToken token)
    : phase_(phase), poll_(std::move(poll)), pollAtOnce_(pollAtOnce), token_(std::move(token)) {}

// Cancellation is checked before the poll, so a cancelled token wins even when the condition
// already holds. A failure also returns true: the coroutine then goes on without suspending, and
// Finish throws the error.
bool FrameWait::Ready() {
    if (token_.IsCancellationRequested()) {
        state_ = State::Canceled;
        return true;
    }
    if (!pollAtOnce_) return false;
    try {
        if (!poll_()) return false;
        state_ = State::Succeeded;
    } catch (...) {
        error_ = std::current_exception();
        state_ = State::Failed;
    }
    return true;
}

void FrameWait::Suspend(std::coroutine_handle<> handle) {
    auto self = shared_from_this();  // a cancellation during Register resumes the coroutine at once
    handle_ = handle;
    state_ = State::Waiting;
    // Held weakly, so a registered callback does not keep a finished wait alive for as long as the
    // token's state lives.
    std::weak_ptr<FrameWait> weak = self;
    registration_ = token_.Register([weak] {
        if (FrameLoop::Main().IsMainThread()) {
            if (auto wait = weak.lock()) wait->OnCanceled();
        } else {
            FrameLoop::Main().Post([weak] {
                if (auto wait = weak.lock()) wait->OnCanceled();
            });
        }
    });
    // The token may have been cancelled since Ready looked; the callback has then already resumed
    // the coroutine, and the wait must not be queued.
    if (state_ != State::Waiting) return;
    FrameScheduler::Main().Add(phase_, self);
}

void FrameWait::Finish() const {
    switch (state_) {
    case State::Canceled:
        throw OperationCanceledException();
    case State::Failed:
        std::rethrow_exception(error_);
    default:
        return;
    }
}

// Called by the awaiter's destructor. After a normal ending this does nothing; if the coroutine is
// destroyed while suspended, the new state makes the next Tick return false, so the scheduler lets
// go of the wait without touching the dead handle.
void FrameWait::Abandon() {
    if (state_ != State::Waiting) return;
    state_ = State::Abandoned;
    registration_.Dispose();
    poll_ = nullptr;
}

bool FrameWait::Tick() {
    if (state_ != State::Waiting) return false;
    bool done = false;
    std::exception_ptr error;
    try {
        done = poll_();
    } catch (...) {
        error = std::current_exception();
    }
    if (state_ != State::Waiting) return false;  // the poll itself cancelled the wait
    if (error) {
        error_ = error;
        Complete(State::Failed);
        return false;
    }
    if (!done) return true;
    Complete(State::Succeeded);
    return false;
}

void FrameWait::Drop() {
    if (state_ != State::Waiting) return;
    state_ = State::Dropped;
    registration_.Dispose();
    poll_ = nullptr;
}

void FrameWait::OnCanceled() {
    if (state_ == State::Waiting) Complete(State::Canceled);
}

void FrameWait::Complete(State state) {
    auto self = shared_from_this();  // resuming may destroy the awaiter that holds us
    // Set before the resume, because Finish reads it from inside handle.resume().
    state_ = state;
    registration_.Dispose();
    auto handle = handle_;
    handle_ = nullptr;
    handle.resume();
}

} // namespace detail

FrameAwaiter NextFrame(CancellationToken token) {
    int64_t frame = Time::frameCount();
    // Called in frame 10 before Update has run, the poll in that Update sees 10 > 10 and keeps
    // waiting; frame 11 resumes.
    return MakeWait(FramePhase::Update, [frame] { return Time::frameCount() > frame; }, false, std::move(token));
}

FrameAwaiter Yield(FramePhase timing, CancellationToken token) {
    return MakeWait(timing, [] { return true; }, false, std::move(token));
}

FrameAwaiter Delay(double seconds, DelayType type, CancellationToken token) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(seconds >= 0)) throw std::invalid_argument("Delay time must not be negative");
    double start = ClockSeconds(type);
    return MakeWait(
        FramePhase::Update, [=] { return ClockSeconds(type) - start + ClockSlack >= seconds; }, false,
        std::move(token));
}

FrameAwaiter Delay(double seconds, CancellationToken token) {
    return Delay(seconds, DelayType::DeltaTime, std::move(token));
}

FrameAwaiter DelayFrame(int frames, CancellationToken token) {
    if (frames < 0) throw std::invalid_argument("Frame count must not be negative");
    // Called in frame 10 with 3 frames, the target is 13; with 0 the condition already holds in
    // Ready, so the coroutine never suspends.
    int64_t target = Time::frameCount() + frames;
    return MakeWait(FramePhase::Update, [target] { return Time::frameCount() >= target; }, true, std::move(token));
}

FrameAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    if (!predicate) throw std::invalid_argument("predicate");
    return MakeWait(FramePhase::Update, std::move(predicate), true, std::move(token));
}

FrameAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token) {
    if (!predicate) throw std::invalid_argument("predicate");
    return MakeWait(FramePhase::Update, [p = std::move(predicate)] { return !p(); }, true, std::move(token));
}

} // namespace platform
