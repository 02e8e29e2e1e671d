/*
 * Builds and queries the track tree that a director turns into a graph. Ownership runs down from
 * the asset through tracks to clips, with raw parent pointers going back up; the list queries
 * return fresh vectors of raw pointers that stay usable while the owning asset lives.
 */
#include "platform/anim/timeline/TimelineAsset.h"

#include <algorithm>
#include <atomic>

namespace platform::timeline {

namespace {
// Ids start at 1, and the atomic counter gives distinct ids to tracks made on different threads.
std::atomic<uint64_t> nextTrackId{1};
} // namespace

TrackAsset::TrackAsset() : id_(nextTrackId++) {}

Playable& TrackAsset::CreateTrackMixer(PlayableGraph& graph, GameObject& /*owner*/, int /*inputCount*/) {
    return graph.Create<EmptyBehaviour>();
}

std::vector<TimelineClip*> TrackAsset::GetClips() const {
    std::vector<TimelineClip*> out;
    out.reserve(clips_.size());
    for (auto& c : clips_) out.push_back(c.get());
    return out;
}

TimelineClip& TrackAsset::CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration,
                                     std::string displayName) {
    auto clip = std::make_unique<TimelineClip>();
    clip->asset = std::move(asset);
    clip->start = start;
    clip->duration = duration;
    clip->displayName = std::move(displayName);
    clip->parent_ = this;
    clips_.push_back(std::move(clip));
    // The clip sits on the heap, so the reference stays valid when later clips grow the vector.
    return *clips_.back();
}

std::vector<TrackAsset*> TrackAsset::GetChildTracks() const {
    std::vector<TrackAsset*> out;
    for (auto& t : children_) out.push_back(t.get());
    return out;
}

double TrackAsset::EndTime() const {
    double end = 0;
    for (auto& c : clips_) end = std::max(end, c->end());
    for (auto& t : children_) end = std::max(end, t->EndTime());
    return end;
}

void TimelineAsset::Adopt(std::unique_ptr<TrackAsset> track, TrackAsset* parent) {
    track->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(track));
    else
        roots_.push_back(std::move(track));
}

std::vector<TrackAsset*> TimelineAsset::GetRootTracks() const {
    std::vector<TrackAsset*> out;
    for (auto& t : roots_) out.push_back(t.get());
    return out;
}

namespace {
void CollectOutputs(TrackAsset* track, std::vector<TrackAsset*>& out) {
    // A group is left out but its children are still visited; a parent comes before its children.
    if (track->IsOutput()) out.push_back(track);
    for (auto* child : track->GetChildTracks()) CollectOutputs(child, out);
}
} // namespace

std::vector<TrackAsset*> TimelineAsset::GetOutputTracks() const {
    std::vector<TrackAsset*> out;
    for (auto& t : roots_) CollectOutputs(t.get(), out);
    return out;
}

std::vector<PlayableBinding> TimelineAsset::outputs() const {
    std::vector<PlayableBinding> out;
    for (auto* t : GetOutputTracks()) out.push_back({t, t->name});
    return out;
}

// Muted tracks count too. Clips ending at 5 and 8 give 8, and a timeline without clips gives 0.
double TimelineAsset::duration() const {
    double end = 0;
    for (auto& t : roots_) end = std::max(end, t->EndTime());
    return end;
}

} // namespace platform::timeline
