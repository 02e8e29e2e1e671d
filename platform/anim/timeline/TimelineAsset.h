// Timeline assets as code builds them: a tree of tracks (group tracks hold other tracks), each
// output track holding clips placed in time, each clip holding the asset that makes its playable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/anim/timeline/Playable.h"

namespace platform {
class GameObject;
}

namespace platform::timeline {

class TrackAsset;

// What a clip can do beyond playing in place; custom clips declare None.
enum class ClipCaps : unsigned { None = 0, Looping = 1, Extrapolation = 2, ClipIn = 4, SpeedMultiplier = 8, Blending = 16 };

// The asset of a clip: makes the clip's node when the player builds its graph.
class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;
    virtual Playable& CreatePlayable(PlayableGraph& graph, GameObject& owner) = 0;
    virtual ClipCaps clipCaps() const { return ClipCaps::None; }
};

class TimelineClip {
public:
    std::string displayName;
    double start = 0;
    double duration = 0;
    std::shared_ptr<PlayableAsset> asset;

    double end() const { return start + duration; }
    TrackAsset* GetParentTrack() const { return parent_; }

private:
    friend class TrackAsset;
    TrackAsset* parent_ = nullptr;
};

class TrackAsset {
public:
    virtual ~TrackAsset() = default;
    TrackAsset();
    TrackAsset(const TrackAsset&) = delete;
    TrackAsset& operator=(const TrackAsset&) = delete;

    std::string name;
    bool muted = false;

    // Unique for the run and never given to another track, unlike the track's address.
    uint64_t id() const { return id_; }

    // Whether the track makes output of its own (a group only holds tracks).
    virtual bool IsOutput() const { return true; }

    // Makes the track's mixer; the player then connects one input per clip, in clip order.
    virtual Playable& CreateTrackMixer(PlayableGraph& graph, GameObject& owner, int inputCount);

    // Clips in the order they were added.
    std::vector<TimelineClip*> GetClips() const;
    TimelineClip& CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration,
                             std::string displayName = {});
    template <class A>
    std::pair<TimelineClip*, A*> CreateClip(double start, double duration, std::string displayName = {}) {
        auto asset = std::make_shared<A>();
        A* raw = asset.get();
        TimelineClip& clip = CreateClip(std::move(asset), start, duration, std::move(displayName));
        return {&clip, raw};
    }

    std::vector<TrackAsset*> GetChildTracks() const;
    TrackAsset* parent() const { return parent_; }

    // The latest clip end of this track and the tracks under it.
    double EndTime() const;

private:
    friend class TimelineAsset;
    uint64_t id_;
    TrackAsset* parent_ = nullptr;
    std::vector<std::unique_ptr<TimelineClip>> clips_;
    std::vector<std::unique_ptr<TrackAsset>> children_;
};

class GroupTrack : public TrackAsset {
public:
    bool IsOutput() const override { return false; }
};

// An output of the timeline: the track that makes it and the name the editor shows for it.
struct PlayableBinding {
    TrackAsset* sourceObject = nullptr;
    std::string streamName;
};

class TimelineAsset {
public:
    TimelineAsset() = default;
    TimelineAsset(const TimelineAsset&) = delete;
    TimelineAsset& operator=(const TimelineAsset&) = delete;

    std::string name;

    // A new track of type T, a root track or the last child of `parent`.
    template <class T>
    T& CreateTrack(std::string trackName, TrackAsset* parent = nullptr) {
        static_assert(std::is_base_of_v<TrackAsset, T>, "CreateTrack needs a track class");
        auto track = std::make_unique<T>();
        T& ref = *track;
        ref.name = std::move(trackName);
        Adopt(std::move(track), parent);
        return ref;
    }

    std::vector<TrackAsset*> GetRootTracks() const;
    // Every track that makes output, depth first in timeline order (groups are not among them).
    std::vector<TrackAsset*> GetOutputTracks() const;
    // One output per output track, in the same order.
    std::vector<PlayableBinding> outputs() const;
    int outputTrackCount() const { return static_cast<int>(GetOutputTracks().size()); }
    // The latest clip end of all tracks.
    double duration() const;

private:
    void Adopt(std::unique_ptr<TrackAsset> track, TrackAsset* parent);
    std::vector<std::unique_ptr<TrackAsset>> roots_;
};

} // namespace platform::timeline
