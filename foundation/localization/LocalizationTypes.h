// Registration of the localization service and label with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {

void RegisterLocalizationTypes(platform::TypeRegistry& registry);

} // namespace foundation
