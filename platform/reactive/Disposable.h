// Subscription handles. A handle ends what it stands for when disposed; disposing twice is
// harmless, and so is disposing from inside the callback it stops. Dropping a handle without
// disposing it leaves the subscription running.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

namespace Disposable {
// A handle that runs `onDispose` on its first Dispose.
std::shared_ptr<IDisposable> Create(std::function<void()> onDispose);
// A handle that does nothing.
std::shared_ptr<IDisposable> Empty();
} // namespace Disposable

// A group of handles disposed together. Once the group is disposed, handles added later are
// disposed at once; Clear disposes the handles held but keeps the group usable.
class CompositeDisposable : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override = default;

    void Add(std::shared_ptr<IDisposable> item);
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
