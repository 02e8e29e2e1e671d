// Per-phase polling on the main frame loop: the waits of the task library and the reactive timers
// are work items that are ticked once per run of their phase until they report that they are done.
// It hooks into FrameLoop::Main() on first use and again after every FrameLoop::Reset, which drops
// whatever was pending.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/FrameLoop.h"

namespace platform {

class IFrameWork {
public:
    virtual ~IFrameWork() = default;
    // Called once per run of the work's phase, on the main thread; false when finished.
    virtual bool Tick() = 0;
    // The frame loop was reset while the work was pending: it must never act again.
    virtual void Drop() {}
};

class FrameScheduler {
public:
    static FrameScheduler& Main();

    // Ticks `work` in every run of `phase`, starting with the first run that begins after this call
    // (later in the current frame when that phase has not started yet). From another thread the
    // work is handed to the main thread first.
    void Add(FramePhase phase, std::shared_ptr<IFrameWork> work);

    // Work items waiting in `phase` (finished ones leave at the end of the phase's run).
    size_t PendingCount(FramePhase phase) const;

private:
    FrameScheduler();
    void EnsureHooks();
    void Run(int phase);
    void DropAll();

    std::vector<std::shared_ptr<IFrameWork>> queues_[FramePhaseCount];
    bool hooked_ = false;
    unsigned generation_ = 0;
};

} // namespace platform
