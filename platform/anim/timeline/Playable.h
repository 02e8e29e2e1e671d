// The playable graph a timeline player builds from its timeline: one mixer node per track with the
// track's clips as weighted inputs, each node carrying a behaviour whose hooks the player drives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::timeline {

class Playable;
class PlayableGraph;
class PlayableDirector;

enum class FrameEvaluationType { Evaluate, Playback };

// What a behaviour hook learns about the evaluation in progress.
struct FrameData {
    // 0 on the graph's first evaluation, then one more each evaluation.
    uint64_t frameId = 0;
    // Timeline time moved since the previous evaluation (0 when evaluated in place, negative when scrubbed back).
    double deltaTime = 0;
    float weight = 1.0f;
    FrameEvaluationType evaluationType = FrameEvaluationType::Evaluate;
};

// Settings and per-frame work of one node. A behaviour made from a template is a copy of it.
class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;

    virtual std::unique_ptr<PlayableBehaviour> CloneBehaviour() const = 0;

    virtual void OnPlayableCreate(Playable& /*playable*/) {}
    virtual void OnGraphStart(Playable& /*playable*/) {}
    virtual void OnGraphStop(Playable& /*playable*/) {}
    // A clip node's behaviour plays while its clip is active and the player has not paused it.
    virtual void OnBehaviourPlay(Playable& /*playable*/, const FrameData& /*info*/) {}
    virtual void OnBehaviourPause(Playable& /*playable*/, const FrameData& /*info*/) {}
    virtual void PrepareFrame(Playable& /*playable*/, const FrameData& /*info*/) {}
    // `playerData` is the object bound to the node's track (none when nothing is bound).
    virtual void ProcessFrame(Playable& /*playable*/, const FrameData& /*info*/, const Ref<Object>& /*playerData*/) {}
};

// Gives a behaviour class its copy in one line: class MyBehaviour : public BehaviourOf<MyBehaviour> {...}.
template <class Derived, class Base = PlayableBehaviour>
class BehaviourOf : public Base {
public:
    std::unique_ptr<PlayableBehaviour> CloneBehaviour() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// A behaviour with no work of its own (the mixer of a track that adds none).
class EmptyBehaviour final : public BehaviourOf<EmptyBehaviour> {};

enum class PlayState { Paused, Playing };

// One node of a graph. Nodes are owned by their graph and live as long as it does.
class Playable {
public:
    PlayableGraph& GetGraph() const { return *graph_; }
    PlayableBehaviour* GetBehaviourBase() const { return behaviour_.get(); }
    template <class T>
    T* GetBehaviour() const {
        return dynamic_cast<T*>(behaviour_.get());
    }

    int GetInputCount() const { return static_cast<int>(inputs_.size()); }
    Playable* GetInput(int index) const;
    float GetInputWeight(int index) const;
    void SetInputWeight(int index, float weight);
    void ConnectInput(Playable& input, float weight = 0.0f);

    // Local time: seconds since the node's clip began (for a mixer, the timeline's time).
    double GetTime() const { return time_; }
    void SetTime(double time) { time_ = time; }
    double GetDuration() const { return duration_; }
    void SetDuration(double duration) { duration_ = duration; }
    PlayState GetPlayState() const { return playState_; }

private:
    friend class PlayableGraph;
    friend class PlayableDirector;
    Playable(PlayableGraph& graph, std::unique_ptr<PlayableBehaviour> behaviour)
        : graph_(&graph), behaviour_(std::move(behaviour)) {}

    struct Input {
        Playable* playable;
        float weight;
    };
    PlayableGraph* graph_;
    std::unique_ptr<PlayableBehaviour> behaviour_;
    std::vector<Input> inputs_;
    double time_ = 0;
    double duration_ = 0;
    PlayState playState_ = PlayState::Paused;
};

class PlayableGraph {
public:
    PlayableGraph(PlayableDirector* resolver, bool playMode) : resolver_(resolver), playMode_(playMode) {}
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // A node whose behaviour is a copy of `behaviourTemplate`.
    Playable& Create(const PlayableBehaviour& behaviourTemplate);
    Playable& Create(std::unique_ptr<PlayableBehaviour> behaviour);
    template <class T>
    Playable& Create() {
        return Create(std::make_unique<T>());
    }

    // The timeline player that owns the graph; null for a graph built without one.
    PlayableDirector* GetResolver() const { return resolver_; }
    // False while the timeline is only previewed (not run by the game).
    bool IsPlayMode() const { return playMode_; }

    const std::vector<std::unique_ptr<Playable>>& Nodes() const { return nodes_; }

private:
    PlayableDirector* resolver_;
    bool playMode_;
    std::vector<std::unique_ptr<Playable>> nodes_;
};

} // namespace platform::timeline
