// Registration of the asset library's classes.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {
void RegisterAssetTypes(platform::TypeRegistry& registry);
}
