/*
 * Measures time on the engine's unscaled clock and recycles the stopwatches. Each stopwatch sums
 * its finished runs and adds the current one when read. The manager owns them all and moves plain
 * pointers between the active list and the pool.
 */
#include "services/analytics/UnScaleInGameStopWatchManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace services {

UnScaleInGameStopWatch::UnScaleInGameStopWatch() : startedAt(Now()) {}

double UnScaleInGameStopWatch::Now() const { return platform::Time::unscaledTimeAsDouble(); }

void UnScaleInGameStopWatch::Reset() {
    elapsed = 0.0;
    startedAt = Now();
    isPaused = false;
}

void UnScaleInGameStopWatch::Pause() {
    if (isPaused) return;
    // Adds the finished run to the total; the check above keeps it from being added twice. Running
    // 2 s, pausing 5 s and running 1.5 s reads 3500.
    elapsed += Now() - startedAt;
    isPaused = true;
}

void UnScaleInGameStopWatch::Resume() {
    if (!isPaused) return;
    startedAt = Now();
    isPaused = false;
}

int64_t UnScaleInGameStopWatch::GetTime() const {
    double seconds = elapsed + (isPaused ? 0.0 : Now() - startedAt);
    // The small addition offsets floating-point error before flooring: 2999.9999999 gives 3000,
    // not 2999.
    return static_cast<int64_t>(std::floor(seconds * 1000.0 + 1e-6));
}

UnScaleInGameStopWatch* UnScaleInGameStopWatchManager::StartNew() {
    UnScaleInGameStopWatch* watch;
    if (!pool.empty()) {
        watch = pool.back();
        pool.pop_back();
    } else {
        owned.push_back(std::make_unique<UnScaleInGameStopWatch>());
        watch = owned.back().get();
    }
    // A pooled stopwatch comes back paused with its old total, so it must be reset.
    watch->Reset();
    activeTimers.push_back(watch);
    return watch;
}

int64_t UnScaleInGameStopWatchManager::Stop(UnScaleInGameStopWatch* stopWatch) {
    if (!stopWatch) return 0;
    auto it = std::find(activeTimers.begin(), activeTimers.end(), stopWatch);
    if (it == activeTimers.end()) return stopWatch->GetTime();
    stopWatch->Pause();
    activeTimers.erase(it);
    pool.push_back(stopWatch);
    return stopWatch->GetTime();
}

void UnScaleInGameStopWatchManager::OnApplicationPause(bool pauseStatus) {
    for (auto* watch : activeTimers) {
        if (pauseStatus)
            watch->Pause();
        else
            watch->Resume();
    }
}

} // namespace services
