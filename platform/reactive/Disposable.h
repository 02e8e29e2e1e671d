// Shared disposable handles and groups of them. A handle ends what it stands for when disposed;
// disposing twice is harmless, and so is disposing from inside the callback it stops. Dropping a
// shared handle without disposing it leaves what it stands for running; a group disposes what it
// holds when it is disposed or destroyed.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Disposable.h"
#include "platform/core/Subscription.h"

namespace platform {

namespace Disposable {
// A handle that runs `onDispose` on its first Dispose.
std::shared_ptr<IDisposable> Create(std::function<void()> onDispose);
// A handle that does nothing.
std::shared_ptr<IDisposable> Empty();
// A shared handle that ends the subscription on its first Dispose.
std::shared_ptr<IDisposable> From(Subscription subscription);
} // namespace Disposable

// A group of handles disposed together. Once the group is disposed, handles added later are
// disposed at once; Clear disposes the handles held but keeps the group usable.
class CompositeDisposable : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override;

    void Add(std::shared_ptr<IDisposable> item);
    void Add(Subscription subscription) { Add(Disposable::From(std::move(subscription))); }
    void Dispose() override;
    void Clear();
    bool IsDisposed() const;
    size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<IDisposable>> items_;
    bool disposed_ = false;
};

} // namespace platform
