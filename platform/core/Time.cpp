/*
 * Keeps two independent clocks: frame time, which moves only when BeginFrame adds a step, and a
 * wall clock that is either a stored value or the live OS time. Frame time is held in doubles and
 * narrowed to float only in the getters, so rounding does not build up in the totals. The wall
 * clock guards its state with a mutex, while the frame state has none.
 */
#include "platform/core/Time.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace platform {
namespace {

struct TimeState {
    double time = 0;
    double delta = 0;
    double unscaledTime = 0;
    double unscaledDelta = 0;
    float scale = 1.0f;
    int64_t frames = 0;
};

TimeState& T() {
    static TimeState state;
    return state;
}

WallTime OsNow() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

struct WallState {
    std::mutex mutex;
    WallTime now = OsNow();
    bool followReal = false;
    int offsetMinutes = 0;
};

WallState& W() {
    static WallState state;
    return state;
}

} // namespace

float Time::time() { return static_cast<float>(T().time); }
float Time::deltaTime() { return static_cast<float>(T().delta); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDelta); }
double Time::unscaledDeltaTimeAsDouble() { return T().unscaledDelta; }
float Time::timeScale() { return T().scale; }
// Negative scales become 0, which stops game time while unscaled time goes on.
void Time::SetTimeScale(float scale) { T().scale = scale < 0 ? 0 : scale; }
int64_t Time::frameCount() { return T().frames; }
double Time::timeAsDouble() { return T().time; }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }

double Time::realtimeSinceStartup() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Time::BeginFrame(double unscaledStep) {
    auto& t = T();
    t.unscaledDelta = unscaledStep;
    t.unscaledTime += unscaledStep;
    // Uses the scale in force when the frame begins: a step of 0.02 at scale 0.5 adds 0.01 to game
    // time. A later SetTimeScale first counts in the next frame.
    t.delta = unscaledStep * t.scale;
    t.time += t.delta;
    ++t.frames;
}

// Also puts the scale back to 1 and the frame count to 0.
void Time::Reset() { T() = TimeState{}; }

WallTime WallClock::UtcNow() {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    return w.followReal ? OsNow() : w.now;
}

int WallClock::LocalOffsetMinutes() {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    return w.offsetMinutes;
}

// Each call locks and unlocks in turn. The mutex is not recursive, so holding it here would
// deadlock.
WallTime WallClock::LocalNow() { return UtcNow() + std::chrono::minutes(LocalOffsetMinutes()); }

// While the clock follows the OS, the stored value is not read, and it is overwritten when
// following ends.
void WallClock::Set(WallTime now) {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    w.now = now;
}

void WallClock::Advance(std::chrono::microseconds by) {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    w.now += by;
}

void WallClock::AdvanceSeconds(double seconds) {
    // Rounds to the nearest microsecond: 0.25 seconds becomes 250000.
    Advance(std::chrono::microseconds(static_cast<int64_t>(std::llround(seconds * 1e6))));
}

void WallClock::SetLocalOffsetMinutes(int minutes) {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    w.offsetMinutes = minutes;
}

void WallClock::FollowRealTime(bool follow) {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    // Captures the OS time before following stops, so the clock carries on from there instead of
    // jumping back to the old stored value.
    if (w.followReal && !follow) w.now = OsNow();
    w.followReal = follow;
}

void WallClock::Reset() {
    auto& w = W();
    std::lock_guard lock(w.mutex);
    w.now = OsNow();
    w.followReal = false;
    w.offsetMinutes = 0;
}

} // namespace platform
