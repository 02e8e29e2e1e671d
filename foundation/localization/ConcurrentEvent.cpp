/*
 * Listeners sit in an immutable vector: joining or leaving copies it, edits the copy and swaps it
 * in under the mutex. Readers hold the lock only while copying the pointer.
 */
#include "foundation/localization/ConcurrentEvent.h"

#include <atomic>

namespace foundation {

// The flag reaches snapshots taken before a removal, which still hold the entry.
struct ConcurrentEvent::Entry {
    std::function<void()> listener;
    std::atomic<bool> active{true};
};

// Separate from the event so that handles can refer to it weakly.
struct ConcurrentEvent::Shared {
    mutable std::mutex mutex;
    std::shared_ptr<const std::vector<std::shared_ptr<Entry>>> entries =
        std::make_shared<const std::vector<std::shared_ptr<Entry>>>();

    std::shared_ptr<const std::vector<std::shared_ptr<Entry>>> Snapshot() const {
        std::lock_guard lock(mutex);
        return entries;
    }
};

ConcurrentEvent::ConcurrentEvent() : shared_(std::make_shared<Shared>()) {}

ConcurrentEvent::~ConcurrentEvent() {
    for (auto& e : *shared_->Snapshot()) e->active = false;
}

std::shared_ptr<platform::IDisposable> ConcurrentEvent::Add(std::function<void()> listener) {
    auto entry = std::make_shared<Entry>();
    entry->listener = std::move(listener);
    {
        std::lock_guard lock(shared_->mutex);
        auto next = std::make_shared<std::vector<std::shared_ptr<Entry>>>(*shared_->entries);
        next->push_back(entry);
        shared_->entries = std::move(next);
    }
    std::weak_ptr<Shared> weakShared = shared_;
    std::weak_ptr<Entry> weakEntry = entry;
    return platform::Disposable::Create([weakShared, weakEntry] {
        auto e = weakEntry.lock();
        if (!e) return;
        // Cleared before the list is touched, so a running raise skips the listener even if the
        // event is gone.
        e->active = false;
        auto shared = weakShared.lock();
        if (!shared) return;
        std::lock_guard lock(shared->mutex);
        auto next = std::make_shared<std::vector<std::shared_ptr<Entry>>>(*shared->entries);
        std::erase(*next, e);
        shared->entries = std::move(next);
    });
}

bool ConcurrentEvent::HasListeners() const { return !shared_->Snapshot()->empty(); }

void ConcurrentEvent::Invoke() const {
    auto snapshot = shared_->Snapshot();
    // No lock is held here, so a listener may add or dispose without deadlock; one added now waits
    // for the next raise.
    for (auto& e : *snapshot)
        if (e->active) e->listener();
}

} // namespace foundation
