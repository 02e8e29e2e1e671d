/*
 * Registers the service as injectable but the label as a plain type, since the container does not
 * build scene components.
 */
#include "foundation/localization/LocalizationTypes.h"

#include "foundation/localization/BaseLocalizedText.h"
#include "foundation/localization/LocalizationService.h"
#include "platform/di/Injectable.h"

namespace foundation {

void RegisterLocalizationTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<LocalizationService>(registry);
    registry.Register<BaseLocalizedText>();
}

} // namespace foundation
