// A factory that builds a new T through the container on every Create call, with the container's
// dependencies first and the call's arguments after them in T's constructor.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/di/DiContainer.h"

namespace platform::di {

template <class T, class... Args>
class Factory {
public:
    using Inject = Deps<DiContainer>;

    // A factory does not keep its container alive: the container owns what it builds, not the reverse.
    explicit Factory(std::shared_ptr<DiContainer> container) : container_(container) {}
    virtual ~Factory() = default;

    virtual std::shared_ptr<T> Create(Args... args) {
        auto container = container_.lock();
        if (!container || container->IsDisposed())
            throw std::logic_error("Factory used after its container was disposed");
        return container->template Instantiate<T>(std::move(args)...);
    }

protected:
    std::weak_ptr<DiContainer> container_;
};

} // namespace platform::di
