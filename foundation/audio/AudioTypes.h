// Registers the audio contract and service with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace foundation {

void RegisterAudioTypes(platform::TypeRegistry& registry);

} // namespace foundation
