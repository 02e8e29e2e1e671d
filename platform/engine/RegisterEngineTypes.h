// Registers the engine's described value types with the run-time type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace platform {

void RegisterEngineTypes(TypeRegistry& registry);

} // namespace platform
