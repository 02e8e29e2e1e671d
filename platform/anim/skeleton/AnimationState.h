// Plays animations of one skeleton data on numbered tracks. Each track has a current entry and a
// queue behind it; Update advances time and moves through the queue, Apply poses a skeleton.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/skeleton/Skeleton.h"
#include "platform/anim/skeleton/SkeletonData.h"
#include "platform/reactive/Subject.h"

namespace platform::anim {

class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
public:
    int TrackIndex() const { return trackIndex_; }
    const std::string& AnimationName() const { return animation_->Name(); }
    // The animation's duration.
    float AnimationEnd() const { return animation_->Duration(); }
    bool Loop() const { return loop_; }
    // Seconds played since the entry started.
    float TrackTime() const { return trackTime_; }
    // For a queued entry: the track time of the entry before it at which this one starts. For an
    // entry added to an empty track: the seconds left before it starts.
    float Delay() const { return delay_; }
    // Time within the animation: wrapped while looping, held at the end otherwise.
    float AnimationTime() const;
    // The entry queued behind this one, or null.
    std::shared_ptr<TrackEntry> Next() const { return next_; }

    // Raised after an update that reached the end of the animation (each loop, when looping).
    Subject<std::shared_ptr<TrackEntry>> Complete;

private:
    friend class AnimationState;
    // Only the animation state makes entries; the key lets it make one in a single allocation.
    struct Key {
        explicit Key() = default;
    };

public:
    TrackEntry(Key, int trackIndex, std::shared_ptr<const SkeletonData> data, const anim::Animation* animation, bool loop);

private:

    int trackIndex_;
    // Keeps the animation alive for callers that hold the entry longer than the state.
    std::shared_ptr<const SkeletonData> data_;
    const anim::Animation* animation_;
    bool loop_;
    float trackTime_ = 0;
    float delay_ = 0;
    bool completed_ = false;
    std::shared_ptr<TrackEntry> next_;
};

class AnimationState {
public:
    // Throws std::invalid_argument without data.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data_; }

    // Replaces the track's current entry and drops what was queued behind it.
    // Throws std::invalid_argument "Animation not found: <name>" for a name the data lacks.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, const std::string& animationName, bool loop);
    // Queues behind the track's last entry: it starts when that entry ends (at its next loop
    // completion when it loops), plus `delay`. On an empty track it starts after `delay`.
    std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);

    // Null when the track plays nothing.
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    int TrackCount() const { return static_cast<int>(tracks_.size()); }

    void Update(float delta);
    // Poses the skeleton with every track's current animation; false when nothing was applied.
    bool Apply(Skeleton& skeleton) const;

private:
    std::shared_ptr<TrackEntry>& Track(int trackIndex);
    std::shared_ptr<TrackEntry> NewEntry(int trackIndex, const std::string& animationName, bool loop) const;
    static void Advance(TrackEntry& entry, float to, std::vector<std::shared_ptr<TrackEntry>>& completed);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    // Reused by Update, so a frame in which a loop completes allocates nothing.
    std::vector<std::shared_ptr<TrackEntry>> completedScratch_;
};

} // namespace platform::anim
