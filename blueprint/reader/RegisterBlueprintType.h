// Registers a table or record class with the type registry and makes its cell-conversion
// descriptor, so readers find its members, marks and concrete class at run time:
//   RegisterBlueprintType<LevelBlueprint>(registry).Attr(BlueprintReaderAttribute("Level", true, BlueprintScope::Both));
#pragma once

#include "blueprint/converters/TypeOf.h"
#include "platform/core/TypeRegistry.h"

namespace blueprint {

template <class T>
platform::TypeRegistration<T> RegisterBlueprintType(platform::TypeRegistry& registry) {
    TypeOf<T>();
    return registry.Register<T>();
}

} // namespace blueprint
