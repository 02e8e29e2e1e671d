/*
 * Enters the blueprint flow's config, info data, progress interface and signals in the registry it
 * is handed. Registering types after record layouts have been made causes those to be worked out
 * again.
 */
#include "blueprint/flow/FlowTypes.h"

#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintInfoData.h"
#include "blueprint/flow/BlueprintSignals.h"

namespace blueprint {

void RegisterFlowTypes(platform::TypeRegistry& registry) {
    registry.Register<BlueprintConfig>();
    registry.Register<BlueprintInfoData>();
    registry.Register<IProgressPercent>();
    registry.Register<LoadBlueprintDataSucceedSignal>();
    registry.Register<LoadBlueprintDataProgressSignal>();
    registry.Register<ReadBlueprintProgressSignal>();
    registry.Register<LoadBlueprintDataSignal>();
}

} // namespace blueprint
