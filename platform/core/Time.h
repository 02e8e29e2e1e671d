// The engine's clocks. Game time follows the time scale, unscaled time does not; both are
// advanced by the frame loop (or set by tests). Nothing else in the system reads the OS clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

class Time {
public:
    // Read side, as the game code sees it.
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static double unscaledDeltaTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    // Double-precision game time, for long runs that must not drift.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    // Seconds of real time since the process started, from the OS's steady clock whatever the
    // frames do: for bounding waits on work outside the frame loop (threads, the network).
    static double realtimeSinceStartup();

    // Control side: the frame loop calls BeginFrame with the unscaled step of the frame.
    static void BeginFrame(double unscaledStep);
    static void Reset();
};

using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// The wall clock. It starts at the OS time when the process starts and then moves only with
// the frames (or when a test sets or advances it), unless it is told to follow the OS clock.
class WallClock {
public:
    static WallTime UtcNow();
    // Offset of local time from UTC, in minutes (settable; UTC by default).
    static int LocalOffsetMinutes();
    static WallTime LocalNow();

    static void Set(WallTime now);
    static void Advance(std::chrono::microseconds by);
    static void AdvanceSeconds(double seconds);
    static void SetLocalOffsetMinutes(int minutes);
    static void FollowRealTime(bool follow);
    static void Reset();
};

} // namespace platform
