// Holds one instance of every game state, keyed by the state's concrete class, and switches
// between them: the old state is exited, the new one entered, and both moves are raised on the
// signal bus and logged. The frame tick goes to the current state only when it is tickable.
//
// The container owns the states; the machine only refers to them. A state's Enter() or Exit(), or
// a handler of the enter or exit signal, may ask for another transition: it runs at once, nested.
#pragma once

#include <boost/describe.hpp>

#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "features/states/FeatureStateSignals.h"
#include "features/states/IFeatureStateMachine.h"
#include "foundation/log/ILogService.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/core/Subscription.h"
#include "platform/di/SignalBus.h"

namespace features {

class FeatureStateMachine : public IFeatureStateMachine,
                            public platform::di::IInitializable,
                            public platform::di::ITickable {
public:
    using Inject = platform::di::Deps<platform::di::All<IFeatureGameState>, foundation::ILogService,
                                      platform::di::SignalBus>;
    // Two states of one class are refused with an ArgumentException.
    FeatureStateMachine(std::vector<std::shared_ptr<IFeatureGameState>> listState,
                        std::shared_ptr<foundation::ILogService> logService,
                        std::shared_ptr<platform::di::SignalBus> signalBus);

    std::shared_ptr<IFeatureGameState> CurrentFeatureGameState() const final;

    using IFeatureStateMachine::TransitionTo;
    void TransitionTo(std::type_index stateType) override;
    // Enters the state only when it takes a model of any type (std::any); otherwise nothing happens.
    virtual void TransitionTo(std::type_index stateType, std::any model);
    // Derived machines call it first: listens to FeatureManuallyChangeStateSignal.
    void Initialize() override;
    void Tick() final;

protected:
    void TransitionToAccepting(std::type_index stateType,
                               const std::function<bool(IFeatureGameState&)>& takeModel) final;

    std::shared_ptr<foundation::ILogService> LogService;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    // Concrete class of each state; the states belong to the container.
    std::unordered_map<std::type_index, std::weak_ptr<IFeatureGameState>> TypeToState;

private:
    std::shared_ptr<IFeatureGameState> Find(std::type_index stateType) const;
    void OnManuallyChangeState(const FeatureManuallyChangeStateSignal& signal);
    void InternalStateTransition(const std::shared_ptr<IFeatureGameState>& next);
    static std::string ClassNameOf(const IFeatureGameState& state);

    std::weak_ptr<IFeatureGameState> currentFeatureGameState_;
    platform::Subscription manualChangeSubscription_;

    BOOST_DESCRIBE_CLASS(FeatureStateMachine,
                         (IFeatureStateMachine, platform::di::IInitializable, platform::di::ITickable), (), (), ())
};

} // namespace features
