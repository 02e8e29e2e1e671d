/*
 * Runs a countdown as a series of interval subscriptions, one at a time, each with a fixed period.
 * CountDown stores the callbacks and starts the first run; a tick reports, then ends the count,
 * changes to a new run or subtracts its period. The return from the background subtracts the time
 * away and also starts a new run. Both ways of finishing meet in End, which calls the completion
 * and then lets Dispose clear up and return the timer to its pool.
 */
#include "ui/timers/AutoCooldownTimer.h"

#include <stdexcept>

#include "foundation/application/ApplicationSignals.h"
#include "platform/reactive/Observable.h"

namespace ui {

AutoCooldownTimer::AutoCooldownTimer(std::shared_ptr<platform::di::SignalBus> signalBusParam, int minMinutesParam,
                                     int minHoursParam, int minDaysParam)
    : minDays(minDaysParam), minHours(minHoursParam), minMinutes(minMinutesParam), signalBus(std::move(signalBusParam)) {
    if (minMinutes < 0 || minHours < 0 || minDays < 0)
        throw std::invalid_argument("The cool-down thresholds must not be negative");
}

AutoCooldownTimer::~AutoCooldownTimer() {
    if (observableTimer) observableTimer.End();
    focusSubscription_.End();
}

int64_t AutoCooldownTimer::GetCycleByTime(int64_t time) const {
    double seconds = static_cast<double>(time);
    // Divided as doubles, so a part counts: 90001 s are just over 25 hours.
    if (seconds / 86400.0 > minDays) return 86400;
    if (seconds / 3600.0 > minHours) return 3600;
    if (seconds / 60.0 > minMinutes) return 60;
    return 1;
}

AutoCooldownTimer& AutoCooldownTimer::CountDown(int64_t cooldownTime, std::function<void(int64_t)> onEveryCycleParam,
                                                std::function<void()> onCompleteParam) {
    currentCooldownTime = cooldownTime;
    onEveryCycle = std::move(onEveryCycleParam);
    onComplete = std::move(onCompleteParam);
    StartRun(GetCycleByTime(cooldownTime));
    return *this;
}

void AutoCooldownTimer::StartRun(int64_t cycle) {
    if (observableTimer) observableTimer.End();
    // The destructor ends the subscription, so the callback never outlives the timer.
    observableTimer = platform::Observable::Interval(static_cast<double>(cycle)).Subscribe([this, cycle](const int64_t&) {
        OnTick(cycle);
    });
}

void AutoCooldownTimer::OnTick(int64_t cycle) {
    // Holds the timer while callbacks run, as they may drop its last owner. For a timer not held
    // by a shared_ptr this is null, where shared_from_this would throw.
    auto keep = weak_from_this().lock();
    if (onEveryCycle) onEveryCycle(currentCooldownTime);
    if (currentCooldownTime <= 0) {
        End();
        return;
    }
    // One second is the shortest period, so there is nothing faster to change to.
    if (cycle != 1) {
        int64_t next = GetCycleByTime(currentCooldownTime);
        if (next != cycle) {
            StartRun(next);
            return;
        }
    }
    currentCooldownTime -= cycle;
}

void AutoCooldownTimer::OnBackToForeground(const foundation::UpdateTimeAfterFocusSignal& signal) {
    auto keep = weak_from_this().lock();
    currentCooldownTime -= static_cast<int64_t>(signal.MinimizeTime);
    if (currentCooldownTime > 0) {
        StartRun(GetCycleByTime(currentCooldownTime));
        return;
    }
    End();
}

void AutoCooldownTimer::End() {
    // Called through a copy, because the callback may replace or clear the member while it runs.
    auto done = onComplete;
    if (done) done();
    Dispose();
}

void AutoCooldownTimer::Dispose() {
    onEveryCycle = nullptr;
    onComplete = nullptr;
    if (observableTimer) {
        auto timer = std::move(observableTimer);
        observableTimer.End();
        timer.End();
    }
    if (pool) {
        // Needs a timer owned by a shared_ptr, or it throws. OnDespawned clears `pool`, so a later
        // Dispose does not despawn again.
        auto self = shared_from_this();
        pool->DespawnItem(self);
    }
}

void AutoCooldownTimer::OnSpawned(IDespawner<AutoCooldownTimer>* poolParam) {
    pool = poolParam;
    if (signalBus && !focusSubscription_)
        focusSubscription_ = signalBus->Subscribe<foundation::UpdateTimeAfterFocusSignal>(
            [this](const foundation::UpdateTimeAfterFocusSignal& s) { OnBackToForeground(s); });
}

void AutoCooldownTimer::OnDespawned() {
    pool = nullptr;
    focusSubscription_.End();

}

} // namespace ui
