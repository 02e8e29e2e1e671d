// Named moments (local date and time) kept in the player's data; reached only through
// TimeMarkDataController.
#pragma once

#include <boost/describe.hpp>

#include <map>
#include <string>

#include "features/userdata/IFeatureLocalData.h"
#include "platform/core/DateTime.h"

namespace features {

class TimeMarkData : public IFeatureLocalData {
public:
    std::map<std::string, platform::DateTime> TimeMarks;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override { TimeMarks = {}; }

    BOOST_DESCRIBE_CLASS(TimeMarkData, (IFeatureLocalData), (TimeMarks), (), ())
};

} // namespace features
