// The user-data store on the engine's preference store: one text entry per record key, and one
// flush (a single transaction) per save call.
#pragma once

#include "foundation/userdata/BaseHandleUserDataServices.h"

namespace foundation {

class HandleLocalUserDataServices : public BaseHandleUserDataServices {
public:
    explicit HandleLocalUserDataServices(std::shared_ptr<ILogService> logService);

protected:
    // Both complete before they return.
    platform::Task<> SaveJsons(std::vector<std::pair<std::string, std::string>> values) override;
    // A key that holds a value other than text is moved aside (see KeepUnreadable) and reads as empty.
    platform::Task<std::vector<std::string>> LoadJsons(std::vector<std::string> keys) override;
    // Side keys are free when they hold nothing at all, of any kind.
    platform::Task<> KeepUnreadable(const std::string& key, const std::string& text) override;
};
BOOST_DESCRIBE_STRUCT(HandleLocalUserDataServices, (BaseHandleUserDataServices), ())

} // namespace foundation
