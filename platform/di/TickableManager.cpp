/*
 * Keeps two lists of hooks and runs each from its own frame loop phase, which it joins when the
 * first hook is added. Add and AddLate give an entry an id and return a handle that removes it by
 * that id, while Remove and RemoveLate search by address. RunAll walks a copy of the list and
 * checks each id against the live list, so changes made by a running hook are respected. Stop is
 * final: it leaves the loop and empties both lists.
 */
#include "platform/di/TickableManager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"

namespace platform::di {

namespace {
template <class E, class H>
bool Contains(const std::vector<E>& list, const H* item) {
    return std::any_of(list.begin(), list.end(), [&](const E& e) { return e.hook.get() == item; });
}

template <class E, class H>
bool Erase(std::vector<E>& list, const H* item) {
    // Erasing the first match is enough, because Add and AddLate refuse an object that is already
    // in their list.
    auto it = std::find_if(list.begin(), list.end(), [&](const E& e) { return e.hook.get() == item; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Runs one hook over a snapshot, so hooks may add or remove tickables while they run. The snapshot
// reuses `scratch`, so a frame allocates nothing; a run from inside a run takes a list of its own.
template <class E, class Call>
void RunAll(const std::vector<E>& list, std::vector<E>& scratch, Call call) {
    std::vector<E> nested;
    // A non-empty scratch belongs to an outer run that is still walking it. Clear empties the
    // snapshot on every way out, which marks scratch as free again, keeps its capacity and lets go
    // of the hooks.
    auto& snapshot = scratch.empty() ? scratch : nested;
    snapshot.assign(list.begin(), list.end());
    struct Clear {
        std::vector<E>& list;
        ~Clear() { list.clear(); }
    } clear{snapshot};
    for (auto& e : snapshot) {
        std::uint64_t id = e.id;
        // Compares ids, not objects. With entries 1, 2 and 3, if hook 1 removes 2 and adds the
        // same object again as 4, this run calls 1 and 3, and 4 waits for the next run.
        if (std::none_of(list.begin(), list.end(), [&](const E& other) { return other.id == id; })) continue;
        try {
            call(*e.hook);
        } catch (...) {
            Console::Exception(std::current_exception());
        }
    }
}
} // namespace

TickableManager::TickableManager() : self_(std::make_shared<TickableManager*>(this)) {}

TickableManager::~TickableManager() {
    self_.reset();
    Stop();
}

void TickableManager::HookIntoFrameLoop() {
    if (tick_) return;
    auto& loop = FrameLoop::Main();
    tick_ = loop.Subscribe(FramePhase::Tick, [this] { Update(); });
    lateTick_ = loop.Subscribe(FramePhase::LateUpdate, [this] { LateUpdate(); });
}

// Both lists draw ids from nextId_, so an id matches at most one entry across the two.
void TickableManager::RemoveId(std::uint64_t id) {
    std::erase_if(tickables_, [&](const Entry<ITickable>& e) { return e.id == id; });
    std::erase_if(lateTickables_, [&](const Entry<ILateTickable>& e) { return e.id == id; });
}

Subscription TickableManager::Add(std::shared_ptr<ITickable> tickable) {
    // A null object gets the same empty handle as an addition after Stop.
    if (stopped_ || !tickable) return {};
    if (IsRegistered(tickable.get())) throw std::logic_error("This tickable is registered already");
    std::uint64_t id = nextId_++;
    tickables_.push_back({id, std::move(tickable)});
    HookIntoFrameLoop();
    std::weak_ptr<TickableManager*> self = self_;
    return Subscription([self, id] {
        if (auto s = self.lock()) (*s)->RemoveId(id);
    });
}

bool TickableManager::IsRegistered(const ITickable* tickable) const { return Contains(tickables_, tickable); }

bool TickableManager::Remove(const ITickable* tickable) { return Erase(tickables_, tickable); }

Subscription TickableManager::AddLate(std::shared_ptr<ILateTickable> tickable) {
    if (stopped_ || !tickable) return {};
    if (IsLateRegistered(tickable.get())) throw std::logic_error("This late tickable is registered already");
    std::uint64_t id = nextId_++;
    lateTickables_.push_back({id, std::move(tickable)});
    HookIntoFrameLoop();
    std::weak_ptr<TickableManager*> self = self_;
    return Subscription([self, id] {
        if (auto s = self.lock()) (*s)->RemoveId(id);
    });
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
    // Set before the objects are released, so one that adds a tickable while being destroyed gets
    // an empty handle.
    stopped_ = true;
    tick_.End();
    lateTick_.End();
    // Dropping the objects may end their own registrations, which must find the lists whole.
    auto tickables = std::move(tickables_);
    // The locals release the objects when the function returns, after the members are emptied. If
    // a hook calls Stop, the rest of that run finds no matching ids and is skipped.
    auto late = std::move(lateTickables_);
    tickables_.clear();
    lateTickables_.clear();
}

} // namespace platform::di
