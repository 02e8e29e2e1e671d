// The state machine's signals: a request to change state by state class (with an optional model),
// and the announcements that a state was entered or exited.
#pragma once

#include <boost/describe.hpp>

#include <any>
#include <memory>
#include <typeindex>
#include <utility>

#include "features/states/IFeatureGameState.h"

namespace features {

struct FeatureManuallyChangeStateSignal {
    std::type_index NextStateType = typeid(void);
    // Empty for a change without a model.
    std::any Model;
};
BOOST_DESCRIBE_STRUCT(FeatureManuallyChangeStateSignal, (), ())

// Raised after the new state became current, before its Enter().
struct FeatureOnStateEnterSignal {
    std::shared_ptr<IFeatureGameState> FeatureGameState;
    explicit FeatureOnStateEnterSignal(std::shared_ptr<IFeatureGameState> state) : FeatureGameState(std::move(state)) {}
};
BOOST_DESCRIBE_STRUCT(FeatureOnStateEnterSignal, (), ())

// Raised after the old state's Exit().
struct FeatureOnStateExitSignal {
    std::shared_ptr<IFeatureGameState> FeatureGameState;
    explicit FeatureOnStateExitSignal(std::shared_ptr<IFeatureGameState> state) : FeatureGameState(std::move(state)) {}
};
BOOST_DESCRIBE_STRUCT(FeatureOnStateExitSignal, (), ())

} // namespace features
