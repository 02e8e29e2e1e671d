/*
 * Builds timers on the frame scheduler: each Subscribe makes its own TimerWork, which compares the
 * elapsed clock time with its next due time on every tick and sends a running count. The scheduler
 * is handed the work, while the subscription holds a weak reference and stops the timer through
 * it.
 */
#include "platform/reactive/Observable.h"

#include <algorithm>

namespace platform {

namespace {

// Clock steps are sums of doubles: the slack keeps a period of exactly n steps from firing late.
constexpr double ClockSlack = 1e-9;

class TimerWork : public IFrameWork {
public:
    TimerWork(double due, double period, bool periodic, DelayType clock, std::function<void(const int64_t&)> onNext)
        : start_(ClockSeconds(clock)),
          due_(due),
          period_(period),
          periodic_(periodic),
          clock_(clock),
          onNext_(std::move(onNext)) {}

    bool Tick() override {
        if (stopped_) return false;
        // Ten steps of 0.1 add up to 0.9999999999999999; without the slack a timer of 1.0 would
        // wait one more frame.
        if (ClockSeconds(clock_) - start_ + ClockSlack < due_) return true;
        int64_t value = count_++;
        // The next due time builds on the last one, not on now. With period 0.5 and a stall until
        // 1.7, values 0, 1 and 2 go out in three successive frames.
        if (periodic_) due_ += period_;
        else stopped_ = true;
        auto onNext = onNext_;  // the callback may dispose its own subscription
        onNext(value);
        if (stopped_) onNext_ = nullptr;
        return !stopped_;
    }

    void Drop() override { Stop(); }

    void Stop() {
        stopped_ = true;
        onNext_ = nullptr;
    }

private:
    double start_;
    double due_;
    double period_;
    bool periodic_;
    DelayType clock_;
    std::function<void(const int64_t&)> onNext_;
    int64_t count_ = 0;
    bool stopped_ = false;
};

} // namespace

Subscription TimerObservable::Subscribe(std::function<void(const int64_t&)> onNext) const {
    auto work = std::make_shared<TimerWork>(due_, period_, periodic_, clock_, std::move(onNext));
    FrameScheduler::Main().Add(FramePhase::Update, work);
    std::weak_ptr<TimerWork> weak = work;
    return Subscription([weak] {
        if (auto w = weak.lock()) w->Stop();
    });
}

TimerObservable Observable::Timer(double seconds, DelayType clock) {
    return TimerObservable(std::max(0.0, seconds), 0, false, clock);
}

TimerObservable Observable::Interval(double periodSeconds, DelayType clock) {
    // With period 0 the due time stays 0, so every tick sends.
    double period = std::max(0.0, periodSeconds);
    return TimerObservable(period, period, true, clock);
}

} // namespace platform
