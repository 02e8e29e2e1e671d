// Deferred delivery for the SDK stand-ins: work posted with a delay in real (unscaled) time runs on
// the main thread at the start of a later frame, never inside the call that posted it, in the
// order of due time and then of posting. The frame loop's reset drops what is pending.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::sdk {

class SdkEventQueue {
public:
    SdkEventQueue();
    SdkEventQueue(const SdkEventQueue&) = delete;
    SdkEventQueue& operator=(const SdkEventQueue&) = delete;

    // Runs `work` at the first frame start at least `delaySeconds` of unscaled time from now and
    // after the current frame.
    void Post(double delaySeconds, std::function<void()> work);
    // Runs what is due now (the frame loop calls it at the start of every frame).
    void DeliverDue();
    void Clear();
    size_t PendingCount() const { return pending_.size(); }

private:
    struct Item {
        double due;
        int64_t postedFrame;
        uint64_t order;
        std::function<void()> work;
    };
    std::vector<Item> pending_;
    uint64_t nextOrder_ = 0;
};

} // namespace platform::sdk
