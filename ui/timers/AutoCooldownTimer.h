// AutoCooldownTimer: counts a number of seconds down on the scaled frame clock and reports the
// time left at a rate that slows for long times (a tick a day, an hour, a minute or a second, by
// the thresholds), re-timing itself when the rate changes. Spawned from its pool, it also catches
// up with the time the application spent in the background; a timer made without a pool does not.
#pragma once

#include "platform/core/Subscription.h"
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/reactive/Disposable.h"
#include "ui/common/SelfPassingPool.h"

namespace foundation {
struct UpdateTimeAfterFocusSignal;
}

namespace ui {

class AutoCooldownTimer : public platform::IDisposable, public std::enable_shared_from_this<AutoCooldownTimer> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus>;
    using Pool = SelfPassingPool<AutoCooldownTimer, AutoCooldownTimer>;

    // Throws std::invalid_argument for a negative threshold.
    explicit AutoCooldownTimer(std::shared_ptr<platform::di::SignalBus> signalBus, int minMinutes = 60, int minHours = 24,
                               int minDays = 30);
    ~AutoCooldownTimer() override;

    // Starts counting `cooldownTime` seconds; `onEveryCycle` hears the seconds left at each tick,
    // `onComplete` (may be empty) runs once the count is over.
    AutoCooldownTimer& CountDown(int64_t cooldownTime, std::function<void(int64_t)> onEveryCycleParam,
                                 std::function<void()> onCompleteParam = {});
    // The tick period in seconds for `time` seconds left.
    int64_t GetCycleByTime(int64_t time) const;
    void Dispose() override;

    void OnSpawned(IDespawner<AutoCooldownTimer>* poolParam);
    void OnDespawned();

    int64_t CurrentCooldownTime() const { return currentCooldownTime; }
    bool IsCounting() const { return static_cast<bool>(observableTimer); }

    int minDays;
    int minHours;
    int minMinutes;

private:
    void StartRun(int64_t cycle);
    void OnTick(int64_t cycle);
    void OnBackToForeground(const foundation::UpdateTimeAfterFocusSignal& signal);
    void End();

    int64_t currentCooldownTime = 0;
    platform::Subscription observableTimer;
    std::function<void(int64_t)> onEveryCycle;
    std::function<void()> onComplete;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    IDespawner<AutoCooldownTimer>* pool = nullptr;
    platform::Subscription focusSubscription_;
};

} // namespace ui
