// A container's frame-tick registry: ticks its tickables in the frame loop's Tick phase and its
// late tickables in the LateUpdate phase, in the order they were added. Objects can be added at
// run time, once each; the registry keeps what it ticks alive until the registration ends (its
// handle goes away, Remove, or Stop). A tickable that throws is reported to the console; the
// others still tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/di/Hooks.h"

namespace platform::di {

class TickableManager {
public:
    TickableManager();
    ~TickableManager();
    TickableManager(const TickableManager&) = delete;
    TickableManager& operator=(const TickableManager&) = delete;

    // Throws std::logic_error when the object is registered already. After Stop, nothing is
    // added and the handle is empty.
    [[nodiscard]] Subscription Add(std::shared_ptr<ITickable> tickable);
    bool IsRegistered(const ITickable* tickable) const;
    bool Remove(const ITickable* tickable);

    [[nodiscard]] Subscription AddLate(std::shared_ptr<ILateTickable> tickable);
    bool IsLateRegistered(const ILateTickable* tickable) const;
    bool RemoveLate(const ILateTickable* tickable);

    // What the frame loop calls each frame.
    void Update();
    void LateUpdate();

    // Leaves the frame loop and forgets every tickable; later additions are ignored.
    void Stop();

private:
    template <class H>
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<H> hook;
    };
    void HookIntoFrameLoop();
    void RemoveId(std::uint64_t id);

    std::vector<Entry<ITickable>> tickables_;
    std::vector<Entry<ILateTickable>> lateTickables_;
    // Reused snapshots of the lists, so a frame allocates nothing.
    std::vector<Entry<ITickable>> tickSnapshot_;
    std::vector<Entry<ILateTickable>> lateSnapshot_;
    std::uint64_t nextId_ = 1;
    Subscription tick_;
    Subscription lateTick_;
    bool stopped_ = false;
    // What registration handles refer to, so one that outlives the registry does nothing.
    std::shared_ptr<TickableManager*> self_;
};

} // namespace platform::di
