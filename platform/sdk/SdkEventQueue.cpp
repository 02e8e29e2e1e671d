#include "platform/sdk/SdkEventQueue.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/FrameLoop.h"

namespace platform::sdk {

SdkEventQueue::SdkEventQueue() {
    // The queues belong to the stand-ins, which live for the whole process: the hook is added once.
    FrameLoop::Main().AddPersistent(FramePhase::Initialization, [this] { DeliverDue(); });
    FrameLoop::Main().AddResetListener([this] { Clear(); });
}

void SdkEventQueue::Post(double delaySeconds, std::function<void()> work) {
    pending_.push_back(Item{Time::unscaledTimeAsDouble() + std::max(0.0, delaySeconds), Time::frameCount(),
                            nextOrder_++, std::move(work)});
}

void SdkEventQueue::DeliverDue() {
    double now = Time::unscaledTimeAsDouble();
    int64_t frame = Time::frameCount();
    // Work posted while delivering waits for a later frame, since it was posted in this one.
    while (true) {
        auto best = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->due > now || it->postedFrame >= frame) continue;
            if (best == pending_.end() || it->due < best->due || (it->due == best->due && it->order < best->order))
                best = it;
        }
        if (best == pending_.end()) return;
        auto work = std::move(best->work);
        pending_.erase(best);
        work();
    }
}

void SdkEventQueue::Clear() { pending_.clear(); }

} // namespace platform::sdk
