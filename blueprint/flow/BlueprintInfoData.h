// The stored record of the last blueprint info: which archive the device holds and its digest.
#pragma once

#include <boost/describe.hpp>

#include <optional>
#include <string>

#include "foundation/userdata/ILocalData.h"

namespace blueprint {

class BlueprintInfoData : public foundation::ILocalData {
public:
    std::optional<std::string> Version;
    // 32 upper-case hexadecimal digits, as the file-digest utility writes them.
    std::optional<std::string> Hash;
    std::optional<std::string> Url;

    void Init() override {}

    BOOST_DESCRIBE_CLASS(BlueprintInfoData, (foundation::ILocalData), (Version, Hash, Url), (), ())
};

} // namespace blueprint
