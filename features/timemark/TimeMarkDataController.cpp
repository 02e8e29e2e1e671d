/*
 * Works on the key-to-moment map of a shared TimeMarkData. Adding overwrites and reading a missing
 * key stores the current time, while updating or removing a missing key changes nothing.
 */
#include "features/timemark/TimeMarkDataController.h"

namespace features {

// Defined here because the lookup needs the complete controller type, which the record's own
// header does not include.
const platform::TypeInfo* TimeMarkData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<TimeMarkDataController>();
}

TimeMarkDataController::TimeMarkDataController(std::shared_ptr<TimeMarkData> localData) : localData(std::move(localData)) {}

void TimeMarkDataController::AddTimeMark(const std::string& key, const platform::DateTime& time) {
    localData->TimeMarks.insert_or_assign(key, time);
}

bool TimeMarkDataController::GetOrCreateTimeMark(const std::string& key, platform::DateTime& time) {
    auto it = localData->TimeMarks.find(key);
    if (it != localData->TimeMarks.end()) {
        time = it->second;
        return true;
    }
    time = platform::DateTime::Now();
    // The clock is read once, so the stored mark equals the time the caller gets.
    localData->TimeMarks.emplace(key, time);
    return false;
}

void TimeMarkDataController::RemoveTimeMark(const std::string& key) { localData->TimeMarks.erase(key); }

void TimeMarkDataController::UpdateTimeMark(const std::string& key, const platform::DateTime& time) {
    auto it = localData->TimeMarks.find(key);
    if (it != localData->TimeMarks.end()) it->second = time;
}

} // namespace features
