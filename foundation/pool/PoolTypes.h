// Registration of the object pool's classes.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {
void RegisterPoolTypes(platform::TypeRegistry& registry);
}
