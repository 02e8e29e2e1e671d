// What one resolution is about: the contract wanted, the class that wants it, and the container
// asked; plus the errors a failed resolution reports.
#pragma once

#include <stdexcept>
#include <string_view>
#include <typeindex>

#include "platform/di/Fwd.h"

namespace platform::di {

struct InjectContext {
    // The container that builds the object; a binding's dependencies come from the container that
    // holds the binding, so a project-wide service never receives scene objects.
    DiContainer* container = nullptr;
    std::type_index contract = typeid(void);
    std::string_view contractName;
    // The class whose construction asked for the contract; void for a direct Resolve call.
    std::type_index injectee = typeid(void);
    std::string_view injecteeName;
    bool optional = false;
};

class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CircularDependencyError : public ResolveError {
public:
    using ResolveError::ResolveError;
};

} // namespace platform::di
