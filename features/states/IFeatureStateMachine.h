// The game-state machine's contract: the current state, and switching to the state of a class.
#pragma once

#include <boost/describe.hpp>

#include <any>
#include <functional>
#include <memory>
#include <typeindex>

#include "features/states/IFeatureGameState.h"

namespace features {

class IFeatureStateMachine {
public:
    virtual ~IFeatureStateMachine() = default;

    // None until the first transition.
    virtual std::shared_ptr<IFeatureGameState> CurrentFeatureGameState() const = 0;
    // Switches to the state registered for exactly that class; an unknown class is ignored.
    virtual void TransitionTo(std::type_index stateType) = 0;

    template <class T>
    void TransitionTo() { TransitionTo(typeid(T)); }
    // Enters the state registered for T when it is a T taking an M (or a model of any type, std::any),
    // with `model` as its model; otherwise nothing happens.
    template <class T, class M>
    void TransitionTo(M model) {
        TransitionToAccepting(typeid(T), [&model](IFeatureGameState& state) {
            if (!dynamic_cast<T*>(&state)) return false;
            if (auto typed = dynamic_cast<IFeatureModelGameState<M>*>(&state)) {
                typed->SetModel(std::move(model));
                return true;
            }
            if (auto any = dynamic_cast<IFeatureModelGameState<std::any>*>(&state)) {
                any->SetModel(std::any(std::move(model)));
                return true;
            }
            return false;
        });
    }

protected:
    // Switches to the state of exactly that class when `takeModel` accepts it.
    virtual void TransitionToAccepting(std::type_index stateType,
                                       const std::function<bool(IFeatureGameState&)>& takeModel) = 0;
};
BOOST_DESCRIBE_STRUCT(IFeatureStateMachine, (), ())

} // namespace features
