/*
 * Plays skeleton animations on numbered tracks, each holding a current entry with a chain of
 * queued ones behind it. SetAnimation and AddAnimation build that chain, Update moves time along
 * it and raises completions, and Apply writes the result into a skeleton. An entry's delay_ has
 * two meanings: for the current entry it is the time left before it starts, for a queued one the
 * track time of its predecessor at which it takes over.
 */
#include "platform/anim/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform::anim {

namespace {

// End of the loop that `time` lies in; the same expression serves when queueing and when
// detecting completions, so both agree on the float value of a loop boundary.
float NextLoopEnd(float time, float duration) {
    // A time on a boundary belongs to the next loop: with a duration of 4, both 4 and 5 give 8.
    // The duration must be above zero, which the callers check.
    return duration * static_cast<float>(1 + static_cast<long long>(time / duration));
}

} // namespace

TrackEntry::TrackEntry(Key, int trackIndex, std::shared_ptr<const SkeletonData> data, const anim::Animation* animation,
                       bool loop)
    : trackIndex_(trackIndex), data_(std::move(data)), animation_(animation), loop_(loop) {}

// Maps the ever-growing track time into the animation: at 5 s into a 4 s animation, a looping
// entry gives 1 and a non-looping one holds at 4.
float TrackEntry::AnimationTime() const {
    float duration = animation_->Duration();
    if (duration <= 0) return 0;
    if (loop_) return std::fmod(trackTime_, duration);
    return std::min(trackTime_, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (!data_) throw std::invalid_argument("An animation state needs skeleton data");
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int trackIndex, const std::string& animationName, bool loop) const {
    const anim::Animation* animation = data_->FindAnimation(animationName);
    if (!animation) throw std::invalid_argument("Animation not found: " + animationName);
    return std::make_shared<TrackEntry>(TrackEntry::Key{}, trackIndex, data_, animation, loop);
}

// Grows the list with empty tracks up to the index. The returned reference is good only until the
// list grows again.
std::shared_ptr<TrackEntry>& AnimationState::Track(int trackIndex) {
    if (trackIndex < 0) throw std::invalid_argument("Track index must not be negative: " + std::to_string(trackIndex));
    if (static_cast<size_t>(trackIndex) >= tracks_.size()) tracks_.resize(static_cast<size_t>(trackIndex) + 1);
    return tracks_[static_cast<size_t>(trackIndex)];
}

// The entry is made first, so an unknown animation name throws with the track untouched. Replacing
// the current entry also takes its queued successors off the track, without raising their
// completions.
std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
    auto entry = NewEntry(trackIndex, animationName, loop);
    auto& track = Track(trackIndex);
    track = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, const std::string& animationName, bool loop,
                                                         float delay) {
    auto entry = NewEntry(trackIndex, animationName, loop);
    auto& track = Track(trackIndex);
    if (!track) {
        entry->delay_ = delay;
        track = entry;
        return entry;
    }
    TrackEntry* last = track.get();
    while (last->next_) last = last->next_.get();
    float duration = last->AnimationEnd();
    float start;
    if (duration <= 0) start = last->trackTime_;
    else if (last->loop_) start = NextLoopEnd(last->trackTime_, duration);
    else start = std::max(duration, last->trackTime_);
    // Stored in the predecessor's track time. If that is a 4 s loop at 5 s, the loop ends at 8,
    // and a delay of 0.5 gives 8.5. A predecessor that is itself still queued has track time 0, so
    // its first end counts.
    entry->delay_ = start + delay;
    last->next_ = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(trackIndex)];
}

// Moves an entry to the given time and notes whether it completed. A loop completes when it
// reaches the end of the loop it was in, at most once per call however many loops the step spans;
// a non-looping entry completes once, remembered in completed_. The end must be computed from the
// old time, before trackTime_ is overwritten.
void AnimationState::Advance(TrackEntry& entry, float to, std::vector<std::shared_ptr<TrackEntry>>& completed) {
    float from = entry.trackTime_;
    float duration = entry.AnimationEnd();
    bool complete;
    if (entry.loop_ && duration > 0) complete = to >= NextLoopEnd(from, duration);
    else complete = !entry.completed_ && to >= duration;
    if (complete && !entry.loop_) entry.completed_ = true;
    entry.trackTime_ = to;
    if (complete) completed.push_back(entry.shared_from_this());
}

void AnimationState::Update(float delta) {
    // Completions are raised once every track has moved on, so a handler that sets or queues
    // animations meets a settled state.
    // Takes the reused buffer; an Update from inside a completion handler finds none and makes its own.
    std::vector<std::shared_ptr<TrackEntry>> completed;
    completed.swap(completedScratch_);
    for (auto& track : tracks_) {
        if (!track) continue;
        float step = delta;
        if (track->delay_ > 0) {
            track->delay_ -= step;
            if (track->delay_ > 0) continue;
            // The part of the step beyond the delay plays at once: a delay of 0.25 and a step of 1
            // leave 0.75.
            step = -track->delay_;
            track->delay_ = 0;
        }
        // Each pass hands the unused time to the next entry, so one long step can run through
        // several short ones. With the current entry at 3, a step of 2 and a switch at 4, the
        // successor receives 1.
        while (true) {
            TrackEntry& current = *track;
            float to = current.trackTime_ + step;
            std::shared_ptr<TrackEntry> next = current.next_;
            if (next && to >= next->delay_) {
                // A switch time already behind the entry must not move it backwards.
                float switchAt = std::max(next->delay_, current.trackTime_);
                Advance(current, switchAt, completed);
                current.next_.reset();
                // As the current entry it would otherwise have its old switch time read as a
                // countdown.
                next->delay_ = 0;
                step = to - switchAt;
                // May release the old entry, so current must not be used after this.
                track = std::move(next);
                continue;
            }
            Advance(current, to, completed);
            break;
        }
    }
    // The local list holds its own references, so handlers may replace tracks, and thereby drop
    // entries, during this loop.
    for (auto& entry : completed) entry->Complete.OnNext(entry);
    completed.clear();
    // Keeps the larger buffer, since a nested Update may have left one of its own. Clearing it
    // first releases the finished entries.
    if (completed.capacity() > completedScratch_.capacity()) completedScratch_.swap(completed);
}

// Rebuilds the skeleton's list from scratch in track order, leaving out tracks still waiting for
// their delay. The result is false when no track contributed.
bool AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.applied_.clear();
    for (const auto& track : tracks_) {
        if (!track || track->delay_ > 0) continue;
        skeleton.applied_.push_back(AppliedAnimation{track->trackIndex_, track->AnimationName(), track->AnimationTime()});
    }
    return !skeleton.applied_.empty();
}

} // namespace platform::anim
