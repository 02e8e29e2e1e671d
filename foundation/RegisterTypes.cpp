/*
 * Fills one type registry by passing it in turn to the registration functions of the foundation
 * modules, from logging to the timeline; nothing is kept here, so a module left out of the list is
 * not registered by this call.
 */
#include "foundation/RegisterTypes.h"

#include "foundation/application/ApplicationTypes.h"
#include "foundation/assets/AssetTypes.h"
#include "foundation/audio/AudioTypes.h"
#include "foundation/helpers/HelpersTypes.h"
#include "foundation/localization/LocalizationTypes.h"
#include "foundation/log/LogTypes.h"
#include "foundation/models/ModelTypes.h"
#include "foundation/pool/PoolTypes.h"
#include "foundation/timeline/TimelineTypes.h"
#include "foundation/userdata/UserDataTypes.h"

namespace foundation {

void RegisterTypes(platform::TypeRegistry& registry) {
    RegisterLogTypes(registry);
    RegisterUserDataTypes(registry);
    RegisterModelTypes(registry);
    RegisterApplicationTypes(registry);
    RegisterAssetTypes(registry);
    RegisterPoolTypes(registry);
    RegisterAudioTypes(registry);
    RegisterLocalizationTypes(registry);
    RegisterHelpersTypes(registry);
    RegisterTimelineTypes(registry);
}

} // namespace foundation
