// A container's frame-tick registry: ticks its tickables in the frame loop's Tick phase and its
// late tickables in the LateUpdate phase, in the order they were added. Objects can be added at
// run time, once each. A tickable that throws is reported to the console; the others still tick.
#pragma once

#include <memory>
#include <vector>

#include "platform/di/Hooks.h"

namespace platform::di {

class TickableManager {
public:
    TickableManager() = default;
    ~TickableManager();
    TickableManager(const TickableManager&) = delete;
    TickableManager& operator=(const TickableManager&) = delete;

    // Throws std::logic_error when the object is registered already.
    void Add(std::shared_ptr<ITickable> tickable);
    bool IsRegistered(const ITickable* tickable) const;
    bool Remove(const ITickable* tickable);

    void AddLate(std::shared_ptr<ILateTickable> tickable);
    bool IsLateRegistered(const ILateTickable* tickable) const;
    bool RemoveLate(const ILateTickable* tickable);

    // What the frame loop calls each frame.
    void Update();
    void LateUpdate();

    // Leaves the frame loop and forgets every tickable; later additions are ignored.
    void Stop();

private:
    void HookIntoFrameLoop();

    std::vector<std::shared_ptr<ITickable>> tickables_;
    std::vector<std::shared_ptr<ILateTickable>> lateTickables_;
    std::vector<std::shared_ptr<ITickable>> tickSnapshot_;
    std::vector<std::shared_ptr<ILateTickable>> lateSnapshot_;
    int tickToken_ = 0;
    int lateToken_ = 0;
    bool stopped_ = false;
};

} // namespace platform::di
