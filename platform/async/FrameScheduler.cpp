#include "platform/async/FrameScheduler.h"

#include <algorithm>

namespace platform {

FrameScheduler& FrameScheduler::Main() {
    // Never destroyed: work posted by pool threads may still arrive while statics are torn down.
    static FrameScheduler* scheduler = new FrameScheduler();
    return *scheduler;
}

FrameScheduler::FrameScheduler() {
    FrameLoop::Main().AddResetListener([this] { DropAll(); });
}

void FrameScheduler::Add(FramePhase phase, std::shared_ptr<IFrameWork> work) {
    if (!work) return;
    auto& loop = FrameLoop::Main();
    if (!loop.IsMainThread()) {
        loop.Post([this, phase, work = std::move(work)]() mutable { Add(phase, std::move(work)); });
        return;
    }
    EnsureHooks();
    queues_[static_cast<int>(phase)].push_back(std::move(work));
}

size_t FrameScheduler::PendingCount(FramePhase phase) const { return queues_[static_cast<int>(phase)].size(); }

void FrameScheduler::EnsureHooks() {
    if (hooked_) return;
    hooked_ = true;
    for (int p = 0; p < FramePhaseCount; ++p)
        FrameLoop::Main().AddPersistent(static_cast<FramePhase>(p), [this, p] { Run(p); });
}

void FrameScheduler::Run(int phase) {
    auto& queue = queues_[phase];
    unsigned generation = generation_;
    // Work added while the phase runs waits for the next run, as frame-loop hooks do.
    size_t count = queue.size();
    for (size_t i = 0; i < count && i < queue.size(); ++i) {
        auto work = queue[i];  // keep it alive: ticking may resume a coroutine that releases it
        if (!work) continue;
        bool more = work->Tick();
        if (generation != generation_) return;  // reset from inside the tick: the queue is gone
        if (!more) queue[i] = nullptr;
    }
    std::erase(queue, nullptr);
}

void FrameScheduler::DropAll() {
    ++generation_;
    for (auto& queue : queues_) {
        auto dropped = std::move(queue);
        queue.clear();
        for (auto& work : dropped)
            if (work) work->Drop();
    }
}

} // namespace platform
