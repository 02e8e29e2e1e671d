/*
 * Steps a manually updated player by scaled frame time each update, then reports its time.
 * Listeners are held in two lists, one that Update calls and one that RegisteredActions exposes,
 * so add and remove them through these methods to keep both in step.
 */
#include "foundation/timeline/TimelineDirectorHelper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace foundation {

using platform::timeline::DirectorUpdateMode;

// Each call makes a new identity, even for the same function.
TimelineDirectorHelper::UpdateListener TimelineDirectorHelper::MakeListener(std::function<void(double)> fn) {
    return std::make_shared<const std::function<void(double)>>(std::move(fn));
}

TimelineDirectorHelper::TimelineDirectorHelper(const TimelineDirectorHelper& other)
    : platform::Cloneable<TimelineDirectorHelper>(other),
      timeScale_(other.timeScale_),
      startTime_(other.startTime_),
      endTime_(other.endTime_) {}

void TimelineDirectorHelper::Awake() {
    director_ = GetComponent<platform::timeline::PlayableDirector>();
    registeredActions_.emplace();
    timeScale_ = 1.0f;
}

std::vector<TimelineDirectorHelper::UpdateListener>& TimelineDirectorHelper::RegisteredActions() {
    // Covers calls made before Awake has created the list.
    if (!registeredActions_) registeredActions_.emplace();
    return *registeredActions_;
}

void TimelineDirectorHelper::AddOnUpdate(const UpdateListener& listener) {
    if (!listener) return;
    onUpdate_.push_back(listener);
    RegisteredActions().push_back(listener);
}

void TimelineDirectorHelper::RemoveOnUpdate(const UpdateListener& listener) {
    // The combined callback loses its last matching entry, the list its first, as delegates and lists do.
    auto last = std::find(onUpdate_.rbegin(), onUpdate_.rend(), listener);
    if (last != onUpdate_.rend()) onUpdate_.erase(std::next(last).base());
    auto& list = RegisteredActions();
    auto first = std::find(list.begin(), list.end(), listener);
    if (first != list.end()) list.erase(first);
}

void TimelineDirectorHelper::RemoveOnUpdate(const void* identity) {
    for (auto& listener : onUpdate_)
        if (listener.get() == identity) {
            // The copy is needed because `listener` refers into onUpdate_, which the removal
            // changes.
            UpdateListener keep = listener;
            RemoveOnUpdate(keep);
            return;
        }
}

void TimelineDirectorHelper::SetTimeScale(float value) {
    timeScale_ = value;
    // Going back to 1 doesn't restore the earlier update mode.
    if (std::fabs(value - 1.0f) > 0.001f && director_) director_->timeUpdateMode = DirectorUpdateMode::Manual;
}

void TimelineDirectorHelper::Update() {
    if (!director_) return;
    auto& director = *director_;
    if (director.timeUpdateMode == DirectorUpdateMode::Manual) {
        // A 0.02 s frame at speed 1.5 advances the player by 0.03 s.
        float step = platform::Time::deltaTime() * timeScale_;
        director.SetTime(director.time() + static_cast<double>(step));
        director.Evaluate();
    }
    if (onUpdate_.empty()) return;
    // Listeners that remove themselves while being told still leave the others of this frame in place.
    auto snapshot = onUpdate_;
    // Read after the step and only once, so the listeners get the same, new time even if one of
    // them moves the player.
    double now = director.time();
    for (auto& listener : snapshot) (*listener)(now);
}

} // namespace foundation
