// The only holder of TimeMarkData: adds, reads (creating at the current local time), removes and
// updates time marks. Nothing here saves; the store's next save-all writes the marks.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "features/timemark/TimeMarkData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "platform/core/DateTime.h"
#include "platform/di/Deps.h"

namespace features {

class TimeMarkDataController : public IFeatureControllerData {
public:
    using Inject = platform::di::Deps<TimeMarkData>;
    explicit TimeMarkDataController(std::shared_ptr<TimeMarkData> localData);

    // Added or replaced.
    void AddTimeMark(const std::string& key, const platform::DateTime& time);
    // True with the mark when it exists; otherwise the mark is made now, and false with now.
    bool GetOrCreateTimeMark(const std::string& key, platform::DateTime& time);
    void RemoveTimeMark(const std::string& key);
    // Only an existing mark changes.
    void UpdateTimeMark(const std::string& key, const platform::DateTime& time);

private:
    std::shared_ptr<TimeMarkData> localData;

    BOOST_DESCRIBE_CLASS(TimeMarkDataController, (IFeatureControllerData), (), (), (localData))
};

} // namespace features
