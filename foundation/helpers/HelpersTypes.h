// Registration of the engine-facing helper components with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {

void RegisterHelpersTypes(platform::TypeRegistry& registry);

} // namespace foundation
