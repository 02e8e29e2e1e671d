// Registers the application services with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {
void RegisterApplicationTypes(platform::TypeRegistry& registry);
} // namespace foundation
