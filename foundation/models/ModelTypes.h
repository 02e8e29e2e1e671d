// Registers the foundation's records with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {
void RegisterModelTypes(platform::TypeRegistry& registry);
} // namespace foundation
