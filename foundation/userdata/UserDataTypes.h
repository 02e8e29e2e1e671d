// Registers the user-data store's classes with the type registry (record types register themselves
// in their own layer's list).
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {
void RegisterUserDataTypes(platform::TypeRegistry& registry);
} // namespace foundation
