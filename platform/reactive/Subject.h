// A hand-fed observable: OnNext sends a value to the current subscribers in subscription order.
// A Subject is a handle: copies share their subscribers.
#pragma once

#include "platform/reactive/IObservable.h"

namespace platform {

template <class T>
class Subject : public IObservable<T> {
public:
    Subject() : observers_(std::make_shared<detail::ObserverList<T>>()) {}

    void OnNext(const T& value) const { observers_->Send(value); }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext) const override {
        return observers_->Add(std::move(onNext));
    }

    bool HasObservers() const { return observers_->Count() > 0; }

private:
    std::shared_ptr<detail::ObserverList<T>> observers_;
};

} // namespace platform
