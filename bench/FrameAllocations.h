// Runs a benchmark's frames and reports their heap allocations: per steady frame, and per frame in
// which the sound-track manager restarted its tracks (the caller's handler sets `restarted`).
// `afterFrame` runs after each frame, counted with it (what a player does with the frame's output);
// `eventFrame`, asked after the count, tells frames in which the game wrote a line to its SDK logs
// (an ad request, an analytics event), reported apart as well.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>

#include "AllocationCounter.h"
#include "platform/core/FrameLoop.h"

namespace groovlin::bench {

struct NothingAfterFrame {
    void operator()() const {}
};

struct NoEventFrames {
    bool operator()() const { return false; }
};

template <class AfterFrame = NothingAfterFrame, class EventFrame = NoEventFrames>
void RunFramesCountingAllocations(benchmark::State& st, platform::FrameLoop& loop, bool& restarted, AfterFrame afterFrame = {},
                                  EventFrame eventFrame = {}) {
    uint64_t steadyFrames = 0, steadyAllocs = 0, steadyBytes = 0, restartFrames = 0, restartAllocs = 0, eventFrames = 0, eventAllocs = 0;
    for (auto _ : st) {
        restarted = false;
        auto before = Allocations();
        loop.RunFrame();
        afterFrame();
        auto after = Allocations();
        if (restarted) {
            ++restartFrames;
            restartAllocs += after.count - before.count;
        } else if (eventFrame()) {
            ++eventFrames;
            eventAllocs += after.count - before.count;
        } else {
            ++steadyFrames;
            steadyAllocs += after.count - before.count;
            steadyBytes += after.bytes - before.bytes;
        }
    }
    auto perFrame = [](uint64_t total, uint64_t frames) { return frames ? static_cast<double>(total) / frames : 0.0; };
    st.counters["allocs_per_frame"] = perFrame(steadyAllocs, steadyFrames);
    st.counters["alloc_bytes_per_frame"] = perFrame(steadyBytes, steadyFrames);
    st.counters["allocs_per_restart_frame"] = perFrame(restartAllocs, restartFrames);
    if constexpr (!std::is_same_v<EventFrame, NoEventFrames>) {
        st.counters["allocs_per_sdk_log_frame"] = perFrame(eventAllocs, eventFrames);
        st.counters["sdk_log_frames"] = static_cast<double>(eventFrames);
        st.counters["steady_frames"] = static_cast<double>(steadyFrames);
    }
    st.SetLabel("time per frame at 60 frames per second");
}

} // namespace groovlin::bench
