// Registration of a class that the container may build by run-time type (convention binding,
// Instantiate(TypeInfo)) with its dependencies: di::RegisterInjectable<T>(registry) in place of
// registry.Register<T>(). Classes registered plainly are built through their parameterless
// constructor and get no injection.
#pragma once

#include <memory>

#include "platform/core/TypeRegistry.h"
#include "platform/di/DiContainer.h"

namespace platform::di {

struct Injectable : Attribute {
    // Builds the class with injection; a pointer to exactly that class. Null for abstract classes.
    std::shared_ptr<void> (*create)(DiContainer& container) = nullptr;
    // Runs the class's injection method on an existing object of exactly that class.
    void (*inject)(DiContainer& container, void* object) = nullptr;
};

template <class T>
TypeRegistration<T> RegisterInjectable(TypeRegistry& registry) {
    auto registration = registry.Register<T>();
    if (!registration.Info().template GetAttribute<Injectable>()) {
        Injectable injectable;
        if constexpr (ContainerConstructible<T>)
            injectable.create = [](DiContainer& c) { return std::static_pointer_cast<void>(Construct<T>(c)); };
        injectable.inject = [](DiContainer& c, void* object) { InjectMembers(c, *static_cast<T*>(object)); };
        registration.Attr(injectable);
    }
    return registration;
}

} // namespace platform::di
