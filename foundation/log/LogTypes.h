// Registers the log service's classes with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {
void RegisterLogTypes(platform::TypeRegistry& registry);
} // namespace foundation
