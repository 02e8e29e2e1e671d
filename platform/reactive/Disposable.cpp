/*
 * Turns callbacks and subscriptions into shared handles and disposes groups of them. A group
 * changes its list under a mutex but runs the disposals after releasing it, so a handle's callback
 * may call back into the same group.
 */
#include "platform/reactive/Disposable.h"

#include <atomic>

namespace platform {

namespace {

class ActionDisposable : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
    void Dispose() override {
        // The flag is set before the action runs, so a nested or concurrent second call returns at
        // once, without waiting for the action to finish.
        if (disposed_.exchange(true)) return;
        // Held locally, the action survives even if it drops the last reference to this handle,
        // and its captures are released when the call ends.
        auto action = std::move(onDispose_);
        onDispose_ = nullptr;
        if (action) action();
    }

private:
    std::atomic<bool> disposed_{false};
    std::function<void()> onDispose_;
};

void DisposeAll(std::vector<std::shared_ptr<IDisposable>>& items) {
    for (auto& item : items)
        if (item) item->Dispose();
}

} // namespace

std::shared_ptr<IDisposable> Disposable::Create(std::function<void()> onDispose) {
    return std::make_shared<ActionDisposable>(std::move(onDispose));
}

std::shared_ptr<IDisposable> Disposable::Empty() { return std::make_shared<ActionDisposable>(nullptr); }

std::shared_ptr<IDisposable> Disposable::From(Subscription subscription) {
    return std::make_shared<Subscription>(std::move(subscription));
}

CompositeDisposable::~CompositeDisposable() { Dispose(); }

void CompositeDisposable::Add(std::shared_ptr<IDisposable> item) {
    if (!item) return;
    {
        std::lock_guard lock(mutex_);
        if (!disposed_) {
            items_.push_back(std::move(item));
            return;
        }
    }
    // Reached only when the group was already disposed.
    item->Dispose();
}

void CompositeDisposable::Dispose() {
    std::vector<std::shared_ptr<IDisposable>> items;
    {
        std::lock_guard lock(mutex_);
        if (disposed_) return;
        disposed_ = true;
        items.swap(items_);
    }
    DisposeAll(items);
}

void CompositeDisposable::Clear() {
    std::vector<std::shared_ptr<IDisposable>> items;
    {
        std::lock_guard lock(mutex_);
        // The disposed flag stays untouched, so a later Add stores its item again.
        items.swap(items_);
    }
    DisposeAll(items);
}

bool CompositeDisposable::IsDisposed() const {
    std::lock_guard lock(mutex_);
    return disposed_;
}

size_t CompositeDisposable::Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace platform
