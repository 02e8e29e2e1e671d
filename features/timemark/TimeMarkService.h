// Time marks for game code: whether a new calendar day has begun since a mark, how many days have
// passed, and, for the marks a caller asks for, a live number of seconds since the mark that grows
// by the scaled frame time every frame (so it stands still while the time scale is 0) and tells
// its observers every frame. The live values are kept in memory only.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "features/timemark/TimeMarkDataController.h"
#include "platform/async/Task.h"
#include "platform/core/DateTime.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/reactive/ReactiveProperty.h"

namespace features {

class TimeMarkService : public platform::di::ITickable {
public:
    using Inject = platform::di::Deps<platform::di::ByRef<TimeMarkDataController>>;
    explicit TimeMarkService(TimeMarkDataController& timeMarkDataController);

    // Forward to the record; a live value of the key stays as it is.
    void AddTimeMark(const std::string& key, const platform::DateTime& time);
    bool GetOrCreateTimeMark(const std::string& key, platform::DateTime& time);
    // The mark goes, and so does the key's live value (its observers are not told).
    void RemoveTimeMark(const std::string& key);
    void ResetTimeMark(const std::string& timeMarkKey) { RemoveTimeMark(timeMarkKey); }
    // Changes an existing mark only; a live value of the key becomes the seconds since `time`.
    void UpdateTimeMark(const std::string& key, const platform::DateTime& time);
    // True for a mark made just now, else whether the mark's date is before today's.
    bool IsNewDay(const std::string& timeMarkKey);
    // Whole calendar days from the mark's date to today's; 0 for a mark made just now.
    int32_t GetDayDifference(const std::string& timeMarkKey);
    // The key's live value (the same one until the key is removed), after one frame.
    platform::Task<platform::ReactiveProperty<float>> GetOrCreateTimeSpan(std::string key);

    void Tick() override;

private:
    static float SecondsSince(const platform::DateTime& time);

    TimeMarkDataController& timeMarkDataController;
    std::map<std::string, platform::ReactiveProperty<float>> timeSpanDictionary;
    std::vector<platform::ReactiveProperty<float>> tickValues;

    BOOST_DESCRIBE_CLASS(TimeMarkService, (platform::di::ITickable), (), (), ())
};

} // namespace features
