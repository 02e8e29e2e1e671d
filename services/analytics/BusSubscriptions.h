// The signal-bus subscriptions one subscriber holds; they end when it goes away.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/di/SignalBus.h"

namespace services {

class BusSubscriptions {
public:
    BusSubscriptions() = default;
    explicit BusSubscriptions(std::shared_ptr<platform::di::SignalBus> bus) : bus_(std::move(bus)) {}
    BusSubscriptions(const BusSubscriptions&) = delete;
    BusSubscriptions& operator=(const BusSubscriptions&) = delete;

    void SetBus(std::shared_ptr<platform::di::SignalBus> bus) {
        EndAll();
        bus_ = std::move(bus);
    }
    template <class T, class F>
    void Subscribe(F&& handler) {
        handles_.push_back(bus_->Subscribe<T>(std::forward<F>(handler)));
    }
    // Ending twice, or after the bus went away, is harmless.
    void EndAll() { handles_.clear(); }

private:
    std::shared_ptr<platform::di::SignalBus> bus_;
    std::vector<platform::Subscription> handles_;
};

} // namespace services
