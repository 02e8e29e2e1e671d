// Registers the custom timeline tracks, clips and the director helper with the run-time type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {

void RegisterTimelineTypes(platform::TypeRegistry& registry);

} // namespace foundation
