// The engine's frame loop. One frame: time advances by a fixed step (or by the wall clock in
// real-time mode), work posted from other threads is drained, then the phases run in order.
// Scene components, container tickables and task continuations hook into the phases. It sits at
// the bottom of the platform, below the task library, the container and the engine, which all
// hook into it and never into each other for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Subscription.h"

namespace platform {

enum class FramePhase {
    Initialization,  // start of frame, before input
    Input,           // scripted touches and mouse
    Update,          // component Update
    Tick,            // container tickables
    LateUpdate,      // component LateUpdate
    PostLateUpdate,  // after late update (task timing of the same name)
    EndOfFrame,      // deferred destruction
};

inline constexpr int FramePhaseCount = 7;

class FrameLoop {
public:
    static FrameLoop& Main();

    // Adds a hook that runs in `phase` every frame, after the hooks already there, until the
    // handle goes away (or Reset drops it). Hooks added or removed while a phase runs take effect
    // from the next run of that phase.
    [[nodiscard]] Subscription Subscribe(FramePhase phase, std::function<void()> hook);
    // The token form of Subscribe, for callers that remove the hook explicitly. Tokens are never reused.
    [[nodiscard]] int Add(FramePhase phase, std::function<void()> hook);
    void Remove(int token);

    // Posts work to the main thread from any thread; drained at the start of each frame and by Drain().
    void Post(std::function<void()> work);
    void Drain();
    // Blocks the calling thread until work has been posted or `timeout` has passed; true when
    // work is waiting. For a driver that has nothing to do until another thread hands work over.
    bool WaitForPosted(std::chrono::duration<double> timeout);
    bool IsMainThread() const;

    void RunFrame();
    void RunFrames(int count);
    // Runs frames until `done` holds (checked before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);

    double FixedStep() const { return fixedStep_; }
    void SetFixedStep(double seconds) { fixedStep_ = seconds; }
    // Real-time mode: each frame advances by the wall time since the previous one.
    void SetRealtime(bool realtime);
    bool InFrame() const { return inFrame_; }
    FramePhase CurrentPhase() const { return phase_; }

    // A hook of an engine subsystem that lives for the whole process: like Add, but kept by Reset.
    int AddPersistent(FramePhase phase, std::function<void()> hook);

    // Drops every hook but the persistent ones and every pending post, resets the clocks (tests).
    void Reset();
    // Runs `listener` at the end of every Reset, so schedulers built on the hooks can drop their
    // pending work. Listeners are kept across resets.
    void AddResetListener(std::function<void()> listener);

private:
    struct Hook {
        int token;
        std::function<void()> fn;
        bool persistent = false;
    };
    std::vector<Hook> hooks_[FramePhaseCount];
    std::vector<std::function<void()>> resetListeners_;
    int nextToken_ = 1;
    std::mutex postMutex_;
    std::condition_variable postedCv_;
    std::vector<std::function<void()>> posted_;
    double fixedStep_ = 1.0 / 60.0;
    bool realtime_ = false;
    // When the previous real-time frame began; each loop steps from its own, and a reset forgets it.
    std::chrono::steady_clock::time_point lastRealtimeFrame_;
    bool inFrame_ = false;
    FramePhase phase_ = FramePhase::Initialization;
    std::thread::id mainThread_ = std::this_thread::get_id();
    // What hook handles refer to, so one that outlives its loop does nothing.
    std::shared_ptr<FrameLoop*> self_ = std::make_shared<FrameLoop*>(this);
};

} // namespace platform
