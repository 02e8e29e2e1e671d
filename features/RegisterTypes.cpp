#include "features/RegisterTypes.h"

#include "features/conditions/ICondition.h"
#include "features/conditions/IConditionRecord.h"

namespace features {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<IConditionRecord>();
    registry.Register<ICondition>();
}

} // namespace features
