/*
 * Keeps a node's weighted inputs and makes the nodes of a graph. Both forms of creation end in one
 * path, where the graph takes ownership before the behaviour is told of its node. Reading or
 * weighting an input requires an index below the number connected so far.
 */
#include "platform/anim/timeline/Playable.h"

#include <stdexcept>

namespace platform::timeline {

Playable* Playable::GetInput(int index) const {
    if (index < 0 || index >= GetInputCount()) throw std::out_of_range("playable input index out of range");
    return inputs_[static_cast<size_t>(index)].playable;
}

float Playable::GetInputWeight(int index) const {
    if (index < 0 || index >= GetInputCount()) throw std::out_of_range("playable input index out of range");
    return inputs_[static_cast<size_t>(index)].weight;
}

void Playable::SetInputWeight(int index, float weight) {
    if (index < 0 || index >= GetInputCount()) throw std::out_of_range("playable input index out of range");
    inputs_[static_cast<size_t>(index)].weight = weight;
}

void Playable::ConnectInput(Playable& input, float weight) { inputs_.push_back({&input, weight}); }

Playable& PlayableGraph::Create(const PlayableBehaviour& behaviourTemplate) {
    return Create(behaviourTemplate.CloneBehaviour());
}

Playable& PlayableGraph::Create(std::unique_ptr<PlayableBehaviour> behaviour) {
    // The director calls hooks through the behaviour pointer without a null test, so a null one is
    // replaced by a behaviour that does nothing.
    if (!behaviour) behaviour = std::make_unique<EmptyBehaviour>();
    nodes_.push_back(std::unique_ptr<Playable>(new Playable(*this, std::move(behaviour))));
    Playable& node = *nodes_.back();
    node.behaviour_->OnPlayableCreate(node);
    return node;
}

} // namespace platform::timeline
