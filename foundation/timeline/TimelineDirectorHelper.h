// Sits next to a timeline player: advances the player's time by hand at its own speed while the
// player is in manual update mode, and tells its listeners the player's time every frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/engine/Component.h"

namespace foundation {

class TimelineDirectorHelper : public platform::Cloneable<TimelineDirectorHelper> {
public:
    // A listener of the player's time; listeners are told apart by identity.
    using UpdateListener = std::shared_ptr<const std::function<void(double)>>;
    static UpdateListener MakeListener(std::function<void(double)> fn);

    TimelineDirectorHelper() = default;
    // A copy takes the speed and the stored times; its player and listeners are found and added afresh.
    TimelineDirectorHelper(const TimelineDirectorHelper& other);

    const platform::Ref<platform::timeline::PlayableDirector>& Director() const { return director_; }

    void AddOnUpdate(const UpdateListener& listener);
    void RemoveOnUpdate(const UpdateListener& listener);
    // Removes the listener whose function is the one at `identity`.
    void RemoveOnUpdate(const void* identity);
    // The listeners in the order they were added.
    std::vector<UpdateListener>& RegisteredActions();

    float TimeScale() const { return timeScale_; }
    // Any speed but 1 puts the player in manual update mode, so that this helper drives its time.
    void SetTimeScale(float value);

    double StartTime() const { return startTime_; }
    void SetStartTime(double value) { startTime_ = value; }
    double EndTime() const { return endTime_; }
    void SetEndTime(double value) { endTime_ = value; }

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Ref<platform::timeline::PlayableDirector> director_;
    std::vector<UpdateListener> onUpdate_;
    std::optional<std::vector<UpdateListener>> registeredActions_;
    float timeScale_ = 0;
    double startTime_ = 0;
    double endTime_ = 0;
};

} // namespace foundation
