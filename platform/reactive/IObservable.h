// A source of values that subscribers are told about, in the order they subscribed. Reactive
// values, subjects and timers are main-thread objects.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/reactive/Disposable.h"

namespace platform {

template <class T>
class IObservable {
public:
    virtual ~IObservable() = default;
    // The subscription lasts as long as the handle (see Subscription).
    [[nodiscard]] virtual Subscription Subscribe(std::function<void(const T&)> onNext) const = 0;
};

namespace detail {

// Subscribers of one source. A value goes to those subscribed when it is sent: one that subscribes
// during a delivery waits for the next value, one disposed during a delivery gets no more.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
public:
    Subscription Add(std::function<void(const T&)> onNext) {
        auto entry = std::make_shared<Entry>(Entry{std::move(onNext), true});
        entries_.push_back(entry);
        std::weak_ptr<ObserverList> list = this->shared_from_this();
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([list, weakEntry] {
            auto e = weakEntry.lock();
            if (!e) return;
            e->active = false;
            if (auto l = list.lock()) std::erase(l->entries_, e);
        });
    }

    // Tells the observers present when it starts; one that ends meanwhile is not told. The copy of
    // the list reuses buffers kept for it, so a steady send (and one send from inside another)
    // allocates nothing.
    void Send(const T& value) {
        auto self = this->shared_from_this();  // an observer may drop the last handle to the list
        std::vector<std::shared_ptr<Entry>> snapshot;
        for (auto& spare : spares_)
            if (spare.capacity() > 0) {
                snapshot.swap(spare);
                break;
            }
        snapshot.assign(entries_.begin(), entries_.end());
        for (auto& entry : snapshot)
            if (entry->active) entry->onNext(value);
        snapshot.clear();
        for (auto& spare : spares_)
            if (spare.capacity() < snapshot.capacity()) {
                spare.swap(snapshot);
                break;
            }
    }

    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::function<void(const T&)> onNext;
        bool active;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::array<std::vector<std::shared_ptr<Entry>>, 2> spares_;
};

} // namespace detail

} // namespace platform
