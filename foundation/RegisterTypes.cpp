#include "foundation/RegisterTypes.h"

#include "foundation/application/ApplicationTypes.h"
#include "foundation/helpers/HelpersTypes.h"
#include "foundation/localization/LocalizationTypes.h"
#include "foundation/log/LogTypes.h"
#include "foundation/models/ModelTypes.h"
#include "foundation/timeline/TimelineTypes.h"
#include "foundation/userdata/UserDataTypes.h"

namespace foundation {

void RegisterTypes(platform::TypeRegistry& registry) {
    RegisterLogTypes(registry);
    RegisterUserDataTypes(registry);
    RegisterModelTypes(registry);
    RegisterApplicationTypes(registry);
    RegisterLocalizationTypes(registry);
    RegisterHelpersTypes(registry);
    RegisterTimelineTypes(registry);
}

} // namespace foundation
