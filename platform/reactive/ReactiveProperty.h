// An observable value. Subscribe delivers the current value at once and then every change;
// setting a value equal to the current one tells nobody. A ReactiveProperty is a handle, like a
// reference: copies share one value and its subscribers, and assigning another property makes this
// one refer to that property's value (subscribers of the old value stay with it). In JSON it is
// its plain value.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "platform/core/Json.h"
#include "platform/reactive/IObservable.h"

namespace platform {

template <class T>
class ReactiveProperty : public IObservable<T> {
public:
    ReactiveProperty() : state_(std::make_shared<State>()) {}
    explicit ReactiveProperty(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }

    const T& Value() const { return state_->value; }

    void SetValue(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (state_->value == value) return;
        }
        state_->value = std::move(value);
        T sent = state_->value;  // a subscriber may set the value again while this one goes out
        state_->observers->Send(sent);
    }

    // Sets the value and tells every subscriber, also when it is equal to the current one.
    void SetValueAndForceNotify(T value) {
        state_->value = std::move(value);
        T sent = state_->value;
        state_->observers->Send(sent);
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext) const override {
        auto subscription = state_->observers->Add(onNext);
        T current = state_->value;
        onNext(current);
        return subscription;
    }

    bool HasObservers() const { return state_->observers->Count() > 0; }

    // Compares values, not identity.
    friend bool operator==(const ReactiveProperty& a, const ReactiveProperty& b)
        requires std::equality_comparable<T>
    {
        return a.Value() == b.Value();
    }

private:
    struct State {
        T value{};
        std::shared_ptr<detail::ObserverList<T>> observers = std::make_shared<detail::ObserverList<T>>();
    };
    std::shared_ptr<State> state_;
};

template <class T>
struct JsonTraits<ReactiveProperty<T>> {
    static constexpr bool custom = true;
    static void Write(Json& out, const ReactiveProperty<T>& property, JsonWriter& writer) {
        writer.Write(property.Value(), out);
    }
    static void Read(const Json& in, ReactiveProperty<T>& property, JsonReader& reader) {
        T value{};
        reader.Read(in, value);
        property.SetValue(std::move(value));
    }
};

} // namespace platform
