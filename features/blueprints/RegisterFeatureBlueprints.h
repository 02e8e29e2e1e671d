// Registers the feature template's design tables and their records, with the marks that tell the
// reader where each table comes from and which column keys it.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace features {
void RegisterFeatureBlueprints(platform::TypeRegistry& registry);
// The shop, reward and preload tables, which RegisterFeatureBlueprints ends with; a file of their
// own so the two halves compile in parallel.
void RegisterFeatureShopBlueprints(platform::TypeRegistry& registry);
} // namespace features
