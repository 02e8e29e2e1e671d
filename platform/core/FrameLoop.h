// The engine's frame loop. One frame: time advances by a fixed step (or by the wall clock in
// real-time mode), work posted from other threads is drained, then the phases run in order.
// Scene components, container tickables and task continuations hook into the phases. It sits at
// the bottom of the platform, below the task library, the container and the engine, which all
// hook into it and never into each other for it.
//
// Lockstep (the headless engine's default): what a frame sees of work on other threads never
// depends on how fast those threads run. Work handed to another thread (a pool job, an HTTP
// transfer: TrackJob) during frame F, and everything that work hands on in turn, reaches the main
// thread at the start of frame F+1, never earlier; that frame waits until it has all arrived, and
// runs it in the order the main thread handed it out, not the order the threads finished in.
// Only a job still running after the lockstep limit (real time) stops the wait, for work that
// hangs. Free-running (SetLockstep(false), as on a device), a frame drains what has arrived.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    // From the main thread it runs at the next drain; from a tracked job, at the frame lockstep fixes.
    void Post(std::function<void()> work);
    // Runs everything posted so far, whatever frame lockstep would give it (for tests and drivers
    // outside the frames).
    void Drain();
    // Wraps work that the calling thread hands to another thread, so that lockstep knows of it:
    // from the moment of the call until the returned function has run (or is destroyed unrun), the
    // next frame waits for it. What the work posts or hands on is ordered by this hand-over.
    [[nodiscard]] std::function<void()> TrackJob(std::function<void()> work);
    // Tracked jobs handed over and not yet finished (for tests).
    int JobsInFlight() const;
    void SetLockstep(bool lockstep) { lockstep_ = lockstep; }
    bool Lockstep() const { return lockstep_; }
    // The longest a frame waits for tracked jobs before it goes on without them, in real seconds.
    void SetLockstepLimit(double seconds) { lockstepLimitSeconds_ = seconds; }
    static constexpr double DefaultLockstepLimitSeconds = 900;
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
    // Where a piece of posted work comes from, as the main thread ordered it: the sequence number of
    // the main-thread hand-over it descends from, then the place among its ancestors' steps.
    struct OriginKey {
        static constexpr int MaxDepth = 6;
        uint64_t parts[MaxDepth] = {};
        int size = 0;
        OriginKey Child(uint64_t step) const;
        bool operator<(const OriginKey& other) const;
    };
    struct Job;
    // The tracked job the calling thread is running, if any.
    static thread_local Job* currentJob_;
    struct PostedWork {
        uint64_t dueFrame;
        OriginKey origin;
        std::function<void()> fn;
    };
    // The frame a job or post started in and its origin, from the calling thread's point of view.
    std::pair<uint64_t, OriginKey> NextOrigin();
    void FinishJob(uint64_t startFrame);
    // Waits until every tracked job that started before `frame` has finished, or the limit passed.
    void WaitForJobsBefore(uint64_t frame);
    // Runs posted work due by `frame` (all of it when `frame` is none), in origin order.
    void DrainDue(std::optional<uint64_t> frame);

    struct Hook {
        int token;
        std::function<void()> fn;
        bool persistent = false;
    };
    std::vector<Hook> hooks_[FramePhaseCount];
    std::vector<std::function<void()>> resetListeners_;
    int nextToken_ = 1;
    mutable std::mutex postMutex_;
    std::condition_variable postedCv_;
    std::vector<PostedWork> posted_;
    std::vector<PostedWork> batch_;
    // Unfinished tracked jobs by the frame they started in.
    std::map<uint64_t, int> jobsInFlight_;
    std::atomic<uint64_t> frame_{0};
    uint64_t mainSequence_ = 0;
    uint64_t foreignSequence_ = 0;  // posts from threads nothing tracks, under postMutex_
    bool lockstep_ = true;
    double lockstepLimitSeconds_ = DefaultLockstepLimitSeconds;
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
