/*
 * Answers calendar questions from the stored marks and keeps a live seconds value for the keys
 * that ask for one. Marks live in the data controller and live values in timeSpanDictionary;
 * removing or updating a key touches both, while adding a mark touches the record only. A live
 * value is computed from the clock when created or updated, and from then on Tick advances it by
 * frame time.
 */
#include "features/timemark/TimeMarkService.h"

#include <vector>

#include "platform/async/Awaitables.h"
#include "platform/core/Time.h"

namespace features {

TimeMarkService::TimeMarkService(TimeMarkDataController& timeMarkDataController)
    : timeMarkDataController(timeMarkDataController) {}

float TimeMarkService::SecondsSince(const platform::DateTime& time) {
    // Negative for a mark that lies in the future.
    return static_cast<float>((platform::DateTime::Now() - time).TotalSeconds());
}

void TimeMarkService::AddTimeMark(const std::string& key, const platform::DateTime& time) {
    timeMarkDataController.AddTimeMark(key, time);
}

bool TimeMarkService::GetOrCreateTimeMark(const std::string& key, platform::DateTime& time) {
    return timeMarkDataController.GetOrCreateTimeMark(key, time);
}

void TimeMarkService::RemoveTimeMark(const std::string& key) {
    timeMarkDataController.RemoveTimeMark(key);
    timeSpanDictionary.erase(key);
}

void TimeMarkService::UpdateTimeMark(const std::string& key, const platform::DateTime& time) {
    timeMarkDataController.UpdateTimeMark(key, time);
    auto it = timeSpanDictionary.find(key);
    if (it != timeSpanDictionary.end()) it->second.SetValue(SecondsSince(time));
}

bool TimeMarkService::IsNewDay(const std::string& timeMarkKey) {
    platform::DateTime mark;
    if (!GetOrCreateTimeMark(timeMarkKey, mark)) return true;
    return mark.Date() < platform::DateTime::Now().Date();
}

int32_t TimeMarkService::GetDayDifference(const std::string& timeMarkKey) {
    platform::DateTime mark;
    if (!GetOrCreateTimeMark(timeMarkKey, mark)) return 0;
    // The time of day is cut off before subtracting: 17 August 18:00 to 20 August 09:00 gives 3,
    // where the raw span holds only 2 whole days.
    return (platform::DateTime::Now().Date() - mark.Date()).Days();
}

// The key is taken by value because it is used again after the wait, when a caller's string may be
// gone.
platform::Task<platform::ReactiveProperty<float>> TimeMarkService::GetOrCreateTimeSpan(std::string key) {
    if (!timeSpanDictionary.count(key)) {
        platform::ReactiveProperty<float> live(0.0f);
        // The map's copy shares its value with `live`, so the SetValue below reaches it; a mark
        // made just now leaves it at 0.
        timeSpanDictionary.emplace(key, live);
        platform::DateTime mark;
        if (timeMarkDataController.GetOrCreateTimeMark(key, mark)) live.SetValue(SecondsSince(mark));
    }
    co_await platform::NextFrame();
    auto it = timeSpanDictionary.find(key);
    // Removed during the frame: a new mark and value begin now.
    if (it == timeSpanDictionary.end()) co_return co_await GetOrCreateTimeSpan(std::move(key));
    co_return it->second;
}

void TimeMarkService::Tick() {
    const float step = platform::Time::deltaTime();
    // An observer may add or remove marks while it is told.
    // The list of live values reuses its buffer from frame to frame.
    std::vector<platform::ReactiveProperty<float>> live;
    live.swap(tickValues);
    // Copies are collected first, so observers can change the dictionary without breaking the
    // loop; a value removed meanwhile still gets this frame's step.
    for (const auto& [key, value] : timeSpanDictionary) live.push_back(value);
    for (auto& value : live) {
        value.SetValue(value.Value() + step);
        // Tells observers even when the step was 0; with a nonzero step they are told twice.
        value.SetValueAndForceNotify(value.Value());
    }
    live.clear();
    // Clearing keeps the capacity, so the larger buffer is handed back for the next frame.
    if (live.capacity() > tickValues.capacity()) tickValues.swap(live);
}

} // namespace features
