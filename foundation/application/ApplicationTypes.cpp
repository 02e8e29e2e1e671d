/*
 * Adds the application's components to the type registry; MinimizeAppService goes through
 * RegisterInjectable because it receives its dependencies by injection, while the other two are
 * registered plainly.
 */
#include "foundation/application/ApplicationTypes.h"

#include "foundation/application/DetectRotateOrientation.h"
#include "foundation/application/MinimizeAppService.h"
#include "foundation/version/GameInfoView.h"
#include "platform/di/Injectable.h"

namespace foundation {

void RegisterApplicationTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<MinimizeAppService>(registry);
    registry.Register<DetectRotateOrientation>();
    registry.Register<GameInfoView>();
}

} // namespace foundation
