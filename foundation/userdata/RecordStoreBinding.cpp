/*
 * Binds the log service and a record store whose factory resolves that log from the container.
 */
#include "foundation/userdata/RecordStoreBinding.h"

#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"

namespace foundation {

void BindLogAndRecordStore(platform::di::DiContainer& container) {
    container.Bind<ILogService>().To<LogService>().AsSingle().NonLazy();
    // The log must resolve to an object, because the store's constructor throws on null.
    container.Bind<IHandleUserDataServices>()
        .FromMethod([](platform::di::DiContainer& c) { return std::make_shared<HandleLocalUserDataServices>(c.Resolve<ILogService>()); })
        .AsCached();
}

} // namespace foundation
