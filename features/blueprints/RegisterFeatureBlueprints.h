// Registers the feature template's design tables and their records, with the marks that tell the
// reader where each table comes from and which column keys it.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace features {
void RegisterFeatureBlueprints(platform::TypeRegistry& registry);
} // namespace features
