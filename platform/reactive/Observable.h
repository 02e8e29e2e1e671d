// Timers driven by the main frame loop, as observables. Each subscription runs a timer of its own,
// checked in every Update phase and stopped by disposing the subscription; FrameLoop::Reset stops
// every timer. Game time (the default) stops while the time scale is 0.
#pragma once

#include <cstdint>

#include "platform/async/Awaitables.h"
#include "platform/reactive/IObservable.h"

namespace platform {

// Sends 0, 1, 2, ...: once after `dueSeconds`, then (when periodic) every `periodSeconds`, at most
// one value a frame. Due times are counted from the subscription and do not drift.
class TimerObservable : public IObservable<int64_t> {
public:
    TimerObservable(double dueSeconds, double periodSeconds, bool periodic, DelayType clock)
        : due_(dueSeconds), period_(periodSeconds), periodic_(periodic), clock_(clock) {}

    [[nodiscard]] Subscription Subscribe(std::function<void(const int64_t&)> onNext) const override;

private:
    double due_;
    double period_;
    bool periodic_;
    DelayType clock_;
};

class Observable {
public:
    // One value (0) once `seconds` have passed; a negative time counts as 0 (the next Update).
    static TimerObservable Timer(double seconds, DelayType clock = DelayType::DeltaTime);
    // 0, 1, 2, ... every `periodSeconds`; a period of 0 or less sends one value every frame.
    static TimerObservable Interval(double periodSeconds, DelayType clock = DelayType::DeltaTime);
};

} // namespace platform
