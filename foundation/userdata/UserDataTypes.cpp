/*
 * Adds five user-data types to the registry the caller passes in, one Register call each; a type
 * not listed gets no registration here.
 */
#include "foundation/userdata/UserDataTypes.h"

#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"

namespace foundation {

void RegisterUserDataTypes(platform::TypeRegistry& registry) {
    registry.Register<ILocalData>();
    registry.Register<UserDataLoadedSignal>();
    registry.Register<IHandleUserDataServices>();
    registry.Register<BaseHandleUserDataServices>();
    registry.Register<HandleLocalUserDataServices>();
}

} // namespace foundation
