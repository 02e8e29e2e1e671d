/*
 * Turns a timeline into a graph of mixers and clip nodes and walks that graph once per evaluation.
 * Play and Evaluate build the graph on demand; LateUpdate moves the time, applies the wrap mode
 * and evaluates, while SetTime alone runs no hooks until the next evaluation. Pausing keeps the
 * graph so playback can resume, whereas Stop, a new asset or destruction pauses the nodes, sends
 * OnGraphStop and frees them. tracks_ holds raw pointers into graph_, so both are filled and
 * dropped together, and evaluating_ guards them during a walk.
 */
#include "platform/anim/timeline/PlayableDirector.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

namespace platform::timeline {

namespace {
// GetOutputTracks also lists the children of muted groups, so the whole chain of parents has to be
// checked here.
bool MutedWithAncestors(const TrackAsset* track) {
    for (; track; track = track->parent())
        if (track->muted) return true;
    return false;
}
} // namespace

// The graph, play state and event handlers are left at their defaults, so a copy starts paused
// with no listeners, at the source's current time.
PlayableDirector::PlayableDirector(const PlayableDirector& other)
    : Cloneable<PlayableDirector>(other),
      playOnAwake(other.playOnAwake),
      extrapolationMode(other.extrapolationMode),
      timeUpdateMode(other.timeUpdateMode),
      previewMode(other.previewMode),
      asset_(other.asset_),
      bindings_(other.bindings_),
      time_(other.time_) {}

PlayableDirector::~PlayableDirector() = default;

// A failing hook is reported the way the engine reports a failing script; the rest of the graph goes on.
template <class F>
void PlayableDirector::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Console::Exception(e);
    }
}

void PlayableDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    if (asset == asset_) return;
    TearDown();
    asset_ = std::move(asset);
}

double PlayableDirector::duration() const { return asset_ ? asset_->duration() : 0.0; }

void PlayableDirector::BuildGraph() {
    // Play mode is fixed here, so a later change of previewMode takes effect at the next build.
    graph_ = std::make_unique<PlayableGraph>(this, !previewMode);
    tracks_.clear();
    frameId_ = 0;
    if (!asset_) return;
    GameObject& owner = gameObject();
    for (TrackAsset* track : asset_->GetOutputTracks()) {
        if (MutedWithAncestors(track)) continue;
        auto clips = track->GetClips();
        TrackNode node{track, nullptr, {}};
        node.mixer = &track->CreateTrackMixer(*graph_, owner, static_cast<int>(clips.size()));
        for (TimelineClip* clip : clips) {
            // A clip without an asset gets neither an input nor a ClipNode, which keeps the two
            // lists parallel as long as the mixer arrives with no inputs of its own: with three
            // clips and the middle one empty, node.clips[1] is the third clip and drives the
            // mixer's input 1.
            if (!clip->asset) continue;
            Playable& playable = clip->asset->CreatePlayable(*graph_, owner);
            playable.SetDuration(clip->duration);
            node.mixer->ConnectInput(playable, 0.0f);
            node.clips.push_back({clip, &playable});
        }
        node.mixer->SetDuration(asset_->duration());
        tracks_.push_back(std::move(node));
    }
    for (auto& t : tracks_) {
        Guarded([&] { t.mixer->GetBehaviourBase()->OnGraphStart(*t.mixer); });
        for (auto& c : t.clips) Guarded([&] { c.playable->GetBehaviourBase()->OnGraphStart(*c.playable); });
    }
}

void PlayableDirector::RebuildGraph() {
    TearDown();
    BuildGraph();
}

void PlayableDirector::Evaluate() {
    // Without a graph there is no earlier evaluation to measure from, so the first one reports no
    // movement.
    double delta = graph_ ? time_ - lastEvaluatedTime_ : 0.0;
    EvaluateGraph(delta, FrameEvaluationType::Evaluate);
}

void PlayableDirector::EvaluateGraph(double deltaTime, FrameEvaluationType type) {
    // A hook that calls Evaluate lands here and returns, so walks do not nest.
    if (evaluating_) return;
    if (!graph_) BuildGraph();
    evaluating_ = true;
    const double now = time_;
    FrameData info{frameId_++, deltaTime, 1.0f, type};
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        TrackNode& t = tracks_[ti];
        Ref<Object> binding = GetGenericBinding(t.track);
        t.mixer->SetTime(now);
        if (t.mixer->playState_ != PlayState::Playing) {
            t.mixer->playState_ = PlayState::Playing;
            Guarded([&] { t.mixer->GetBehaviourBase()->OnBehaviourPlay(*t.mixer, info); });
        }
        for (size_t i = 0; i < t.clips.size(); ++i) {
            ClipNode& c = t.clips[i];
            // The range is half open: a clip from 2 lasting 3 is active at 2 but not at 5, so a
            // clip that starts at 5 takes over without overlap.
            bool active = now >= c.clip->start && now < c.clip->end();
            c.playable->SetTime(now - c.clip->start);
            t.mixer->SetInputWeight(static_cast<int>(i), active ? 1.0f : 0.0f);
            FrameData clipInfo = info;
            clipInfo.weight = active ? 1.0f : 0.0f;
            if (active && c.playable->playState_ != PlayState::Playing) {
                c.playable->playState_ = PlayState::Playing;
                Guarded([&] { c.playable->GetBehaviourBase()->OnBehaviourPlay(*c.playable, clipInfo); });
            } else if (!active && c.playable->playState_ == PlayState::Playing) {
                c.playable->playState_ = PlayState::Paused;
                Guarded([&] { c.playable->GetBehaviourBase()->OnBehaviourPause(*c.playable, clipInfo); });
            }
        }
        // By now the mixer's input weights are set for this time. Clips process before their
        // mixer, so the mixer can combine what they produced.
        Guarded([&] { t.mixer->GetBehaviourBase()->PrepareFrame(*t.mixer, info); });
        for (auto& c : t.clips) {
            if (c.playable->playState_ != PlayState::Playing) continue;
            Guarded([&] { c.playable->GetBehaviourBase()->PrepareFrame(*c.playable, info); });
            Guarded([&] { c.playable->GetBehaviourBase()->ProcessFrame(*c.playable, info, binding); });
        }
        Guarded([&] { t.mixer->GetBehaviourBase()->ProcessFrame(*t.mixer, info, binding); });
    }
    lastEvaluatedTime_ = now;
    evaluating_ = false;
    if (stopAfterEvaluation_) {
        stopAfterEvaluation_ = false;
        Stop();
    }
}

void PlayableDirector::Play() {
    if (!asset_) return;
    if (!graph_) BuildGraph();
    if (state_ == PlayState::Playing) return;
    state_ = PlayState::Playing;
    played.Invoke(*this);
}

void PlayableDirector::PauseNodes(const FrameData& info) {
    for (auto& t : tracks_) {
        for (auto& c : t.clips)
            if (c.playable->playState_ == PlayState::Playing) {
                c.playable->playState_ = PlayState::Paused;
                Guarded([&] { c.playable->GetBehaviourBase()->OnBehaviourPause(*c.playable, info); });
            }
        if (t.mixer->playState_ == PlayState::Playing) {
            t.mixer->playState_ = PlayState::Paused;
            Guarded([&] { t.mixer->GetBehaviourBase()->OnBehaviourPause(*t.mixer, info); });
        }
    }
}

void PlayableDirector::Pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    FrameData info{frameId_, 0.0, 0.0f, FrameEvaluationType::Evaluate};
    PauseNodes(info);
    paused.Invoke(*this);
}

void PlayableDirector::TearDown() {
    if (!graph_) return;
    // The walk holds references into tracks_ and the nodes. Thrown out of a hook, the exception
    // ends up in Guarded, so it is reported and the walk continues.
    if (evaluating_) throw std::logic_error("The timeline's graph can't be dropped while it is being evaluated.");
    FrameData info{frameId_, 0.0, 0.0f, FrameEvaluationType::Evaluate};
    PauseNodes(info);
    for (auto& t : tracks_) {
        for (auto& c : t.clips) Guarded([&] { c.playable->GetBehaviourBase()->OnGraphStop(*c.playable); });
        Guarded([&] { t.mixer->GetBehaviourBase()->OnGraphStop(*t.mixer); });
    }
    tracks_.clear();
    graph_.reset();
}

void PlayableDirector::Stop() {
    if (evaluating_) {
        // The graph is being walked; it is dropped once the walk is over.
        stopAfterEvaluation_ = true;
        return;
    }
    // Read before the teardown clears it, so stopping an idle director raises no event.
    bool hadPlayback = graph_ != nullptr || state_ == PlayState::Playing;
    state_ = PlayState::Paused;
    TearDown();
    if (hadPlayback) stopped.Invoke(*this);
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, Ref<Object> value) {
    if (track) bindings_[track->id()] = std::move(value);
}

Ref<Object> PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
    if (!track) return {};
    auto it = bindings_.find(track->id());
    return it == bindings_.end() ? Ref<Object>() : it->second;
}

void PlayableDirector::ClearGenericBinding(const TrackAsset* track) {
    if (track) bindings_.erase(track->id());
}

std::string PlayableDirector::ToString() const { return name() + " (platform::timeline::PlayableDirector)"; }

void PlayableDirector::Start() {
    if (playOnAwake && asset_) Play();
}

void PlayableDirector::LateUpdate() {
    if (state_ != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
    double delta = timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    time_ += delta;
    double end = duration();
    // With a duration of 4, a time of 4.5 becomes 4 when holding and 0.5 when looping. A looping
    // timeline of length 0 stays at 0, as fmod by zero gives NaN.
    if (time_ >= end) {
        switch (extrapolationMode) {
        case DirectorWrapMode::Hold:
            time_ = end;
            break;
        case DirectorWrapMode::Loop:
            time_ = end > 0 ? std::fmod(time_, end) : 0.0;
            break;
        case DirectorWrapMode::None:
            time_ = end;
            // The end itself is evaluated before stopping; clips ending there are already outside
            // their range, so those still playing get OnBehaviourPause from this walk.
            EvaluateGraph(delta, FrameEvaluationType::Playback);
            Stop();
            return;
        }
    }
    EvaluateGraph(delta, FrameEvaluationType::Playback);
}

void PlayableDirector::OnDestroy() {
    // The nodes still get their pause and stop hooks, but listeners are not told, unlike with
    // Stop.
    state_ = PlayState::Paused;
    TearDown();
}

} // namespace platform::timeline
