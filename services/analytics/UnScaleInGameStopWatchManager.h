// Pooled real-time stopwatches in milliseconds, unaffected by the time scale, that pause while the
// application is paused: analytics measures how long ads take to become ready with them. A
// stopwatch handed out runs until it is stopped; stopped, it returns to the pool once (a second
// stop of the same stopwatch is ignored, so two later users never share one).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace services {

class UnScaleInGameStopWatch {
public:
    UnScaleInGameStopWatch();
    void Reset();
    void Pause();
    void Resume();
    int64_t GetTime() const;
    bool IsPaused() const { return isPaused; }

private:
    double Now() const;
    double elapsed = 0.0;  // seconds before the current run
    double startedAt = 0.0;
    bool isPaused = false;
};

class UnScaleInGameStopWatchManager : public platform::Component {
public:
    static constexpr const char* ObjectName = "UnScaleInGameTimerManager";

    UnScaleInGameStopWatch* StartNew();
    // The stopwatch's elapsed milliseconds; it goes back to the pool.
    int64_t Stop(UnScaleInGameStopWatch* stopWatch);

    size_t PoolSize() const { return pool.size(); }
    size_t ActiveCount() const { return activeTimers.size(); }

    void OnApplicationPause(bool pauseStatus) override;

private:
    std::vector<std::unique_ptr<UnScaleInGameStopWatch>> owned;
    std::vector<UnScaleInGameStopWatch*> pool;
    std::vector<UnScaleInGameStopWatch*> activeTimers;
};

} // namespace services
