// A game state of the feature state machine, and the state that takes a model before it is
// entered. A state that takes std::any accepts a model of any type.
#pragma once

#include <boost/describe.hpp>

namespace features {

class IFeatureGameState {
public:
    virtual ~IFeatureGameState() = default;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
};
BOOST_DESCRIBE_STRUCT(IFeatureGameState, (), ())

template <class TModel>
class IFeatureModelGameState : public IFeatureGameState {
public:
    virtual void SetModel(TModel model) = 0;
};

} // namespace features
