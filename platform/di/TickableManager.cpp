#include "platform/di/TickableManager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/FrameLoop.h"

namespace platform::di {

namespace {
template <class H>
bool Contains(const std::vector<std::shared_ptr<H>>& list, const H* item) {
    return std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<H>& h) { return h.get() == item; });
}

template <class H>
bool Erase(std::vector<std::shared_ptr<H>>& list, const H* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<H>& h) { return h.get() == item; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Runs one hook over a snapshot, so hooks may add or remove tickables while they run. The snapshot
// reuses `scratch`, so a frame allocates nothing; a run from inside a run takes a list of its own.
template <class H, class Call>
void RunAll(const std::vector<std::shared_ptr<H>>& list, std::vector<std::shared_ptr<H>>& scratch, Call call) {
    std::vector<std::shared_ptr<H>> nested;
    auto& snapshot = scratch.empty() ? scratch : nested;
    snapshot.assign(list.begin(), list.end());
    struct Clear {
        std::vector<std::shared_ptr<H>>& list;
        ~Clear() { list.clear(); }
    } clear{snapshot};
    for (auto& h : snapshot) {
        if (!Contains(list, h.get())) continue;
        try {
            call(*h);
        } catch (...) {
            Console::Exception(std::current_exception());
        }
    }
}
} // namespace

TickableManager::~TickableManager() { Stop(); }

void TickableManager::HookIntoFrameLoop() {
    if (tickToken_ != 0) return;
    auto& loop = FrameLoop::Main();
    tickToken_ = loop.Add(FramePhase::Tick, [this] { Update(); });
    lateToken_ = loop.Add(FramePhase::LateUpdate, [this] { LateUpdate(); });
}

void TickableManager::Add(std::shared_ptr<ITickable> tickable) {
    if (stopped_ || !tickable) return;
    if (IsRegistered(tickable.get())) throw std::logic_error("This tickable is registered already");
    tickables_.push_back(std::move(tickable));
    HookIntoFrameLoop();
}

bool TickableManager::IsRegistered(const ITickable* tickable) const { return Contains(tickables_, tickable); }

bool TickableManager::Remove(const ITickable* tickable) { return Erase(tickables_, tickable); }

void TickableManager::AddLate(std::shared_ptr<ILateTickable> tickable) {
    if (stopped_ || !tickable) return;
    if (IsLateRegistered(tickable.get())) throw std::logic_error("This late tickable is registered already");
    lateTickables_.push_back(std::move(tickable));
    HookIntoFrameLoop();
}

bool TickableManager::IsLateRegistered(const ILateTickable* tickable) const {
    return Contains(lateTickables_, tickable);
}

bool TickableManager::RemoveLate(const ILateTickable* tickable) { return Erase(lateTickables_, tickable); }

void TickableManager::Update() {
    RunAll(tickables_, tickSnapshot_, [](ITickable& t) { t.Tick(); });
}

void TickableManager::LateUpdate() {
    RunAll(lateTickables_, lateSnapshot_, [](ILateTickable& t) { t.LateTick(); });
}

void TickableManager::Stop() {
    stopped_ = true;
    if (tickToken_ != 0) {
        FrameLoop::Main().Remove(tickToken_);
        FrameLoop::Main().Remove(lateToken_);
        tickToken_ = lateToken_ = 0;
    }
    tickables_.clear();
    lateTickables_.clear();
}

} // namespace platform::di
