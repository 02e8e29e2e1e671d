/*
 * Binds one cached TimeMarkService under its own type and its interfaces, ITickable among them.
 */
#include "features/timemark/TimeMarkInstaller.h"

#include "features/timemark/TimeMarkService.h"
#include "platform/di/DiContainer.h"

namespace features {

void TimeMarkInstaller::InstallBindings() { Container().BindInterfacesAndSelfTo<TimeMarkService>().AsCached().NonLazy(); }

} // namespace features
