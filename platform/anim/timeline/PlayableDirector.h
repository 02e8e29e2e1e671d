// PlayableDirector: the scene component that plays one timeline asset. It builds a playable graph
// from the asset when it first plays or evaluates, advances its time every frame on game or
// unscaled time (or leaves that to its caller in manual mode), and drives the tracks' behaviours
// with the objects bound to the tracks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/timeline/Playable.h"
#include "platform/anim/timeline/TimelineAsset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace platform::timeline {

enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };

// What happens when the time reaches the timeline's duration while playing.
enum class DirectorWrapMode { Hold, Loop, None };

class PlayableDirector : public Cloneable<PlayableDirector> {
public:
    PlayableDirector() = default;
    // A copy takes the settings and bindings; its graph is built afresh.
    PlayableDirector(const PlayableDirector& other);
    ~PlayableDirector() override;

    const std::shared_ptr<TimelineAsset>& playableAsset() const { return asset_; }
    // A new asset drops the graph built from the old one.
    void SetPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    // Evaluates as the editor's preview does: behaviours see a graph that is not in play mode.
    bool previewMode = false;

    double time() const { return time_; }
    void SetTime(double time) { time_ = time; }
    double duration() const;
    PlayState state() const { return state_; }

    // Runs the graph once at the current time (building it first when there is none).
    void Evaluate();
    void Play();
    void Pause();
    // Ends playback and drops the graph; the time stays where it is. Raises `stopped` when there was
    // playback or a graph to end.
    void Stop();
    void RebuildGraph();
    // The graph, or null when none is built.
    PlayableGraph* playableGraph() const { return graph_.get(); }

    Event<PlayableDirector&> stopped;
    Event<PlayableDirector&> played;
    Event<PlayableDirector&> paused;

    void SetGenericBinding(const TrackAsset* track, Ref<Object> value);
    Ref<Object> GetGenericBinding(const TrackAsset* track) const;
    void ClearGenericBinding(const TrackAsset* track);

    // The component's text form: "<object name> (platform::timeline::PlayableDirector)".
    std::string ToString() const;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct ClipNode {
        TimelineClip* clip;
        Playable* playable;
    };
    struct TrackNode {
        TrackAsset* track;
        Playable* mixer;
        std::vector<ClipNode> clips;
    };

    void BuildGraph();
    void EvaluateGraph(double deltaTime, FrameEvaluationType type);
    void PauseNodes(const FrameData& info);
    void TearDown();
    template <class F>
    void Guarded(F&& f);

    std::shared_ptr<TimelineAsset> asset_;
    // By track id: a track of an asset that has gone may leave its address to a new track.
    std::map<uint64_t, Ref<Object>> bindings_;
    std::unique_ptr<PlayableGraph> graph_;
    std::vector<TrackNode> tracks_;
    double time_ = 0;
    double lastEvaluatedTime_ = 0;
    uint64_t frameId_ = 0;
    PlayState state_ = PlayState::Paused;
    bool evaluating_ = false;
    bool stopAfterEvaluation_ = false;
};

} // namespace platform::timeline
