/*
 * Enters the blueprint reader, collection and custom converter interfaces in the given registry,
 * then passes the same registry on for the flow types.
 */
#include "blueprint/RegisterTypes.h"

#include "blueprint/flow/FlowTypes.h"
#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/IBlueprintCollection.h"
#include "blueprint/reader/IGenericBlueprintReader.h"

namespace blueprint {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<IGenericBlueprintReader>();
    registry.Register<IBlueprintCollection>();
    registry.Register<ICustomTypeConverter>();
    RegisterFlowTypes(registry);
}

} // namespace blueprint
