/*
 * Keeps a table from concrete class to state and runs each change of state through one path. The
 * public transitions and the bus request look the state up, hand over a model if there is one, and
 * only then exit the old state and enter the new. A failed lookup or a refused model therefore
 * leaves the current state untouched. Tick reads the same current-state reference that transitions
 * write.
 */
#include "features/states/FeatureStateMachine.h"

#include <cxxabi.h>

#include <cstdlib>

#include "foundation/utility/Exceptions.h"
#include "platform/core/TypeRegistry.h"

namespace features {

FeatureStateMachine::FeatureStateMachine(std::vector<std::shared_ptr<IFeatureGameState>> listState,
                                         std::shared_ptr<foundation::ILogService> logService,
                                         std::shared_ptr<platform::di::SignalBus> signalBus)
    : LogService(std::move(logService)), signalBus(std::move(signalBus)) {
    for (auto& state : listState) {
        if (!state) continue;
        // The dynamic type is the key, so a state cannot be found through a base class or
        // interface.
        std::type_index type = typeid(*state);
        if (!TypeToState.emplace(type, state).second)
            throw foundation::ArgumentException("An item with the same key has already been added. Key: " +
                                                ClassNameOf(*state));
    }
}

std::shared_ptr<IFeatureGameState> FeatureStateMachine::CurrentFeatureGameState() const {
    return currentFeatureGameState_.lock();
}

// Gives null both for an unknown class and for a state that its owner has already destroyed.
std::shared_ptr<IFeatureGameState> FeatureStateMachine::Find(std::type_index stateType) const {
    auto it = TypeToState.find(stateType);
    return it == TypeToState.end() ? nullptr : it->second.lock();
}

void FeatureStateMachine::TransitionTo(std::type_index stateType) {
    if (auto state = Find(stateType)) InternalStateTransition(state);
}

void FeatureStateMachine::TransitionTo(std::type_index stateType, std::any model) {
    auto state = Find(stateType);
    if (!state) return;
    auto any = dynamic_cast<IFeatureModelGameState<std::any>*>(state.get());
    if (!any) return;
    // Set before the transition, so the model is in place when Enter() runs.
    any->SetModel(std::move(model));
    InternalStateTransition(state);
}

void FeatureStateMachine::TransitionToAccepting(std::type_index stateType,
                                                const std::function<bool(IFeatureGameState&)>& takeModel) {
    auto state = Find(stateType);
    // The callback also stores the model in the state, so it must run before the transition and
    // only on a state that was found.
    if (state && takeModel(*state)) InternalStateTransition(state);
}

void FeatureStateMachine::Initialize() {
    manualChangeSubscription_ = signalBus->Subscribe<FeatureManuallyChangeStateSignal>(
        [this](const FeatureManuallyChangeStateSignal& signal) { OnManuallyChangeState(signal); });
}

void FeatureStateMachine::OnManuallyChangeState(const FeatureManuallyChangeStateSignal& signal) {
    // The model travels as std::any, so a state taking a specific type, such as int, ignores this
    // request even when the model holds an int.
    if (signal.Model.has_value()) TransitionTo(signal.NextStateType, signal.Model);
    else TransitionTo(signal.NextStateType);
}

void FeatureStateMachine::Tick() {
    // The locked pointer keeps the state alive through its own Tick, even if that tick switches to
    // another state.
    auto current = currentFeatureGameState_.lock();
    if (auto tickable = dynamic_cast<platform::di::ITickable*>(current.get())) tickable->Tick();
}

void FeatureStateMachine::InternalStateTransition(const std::shared_ptr<IFeatureGameState>& next) {
    // Nothing is exited on the first transition. A transition to the current state is not filtered
    // out: it exits and enters again.
    if (auto current = currentFeatureGameState_.lock()) {
        current->Exit();
        signalBus->Fire(FeatureOnStateExitSignal(current));
        LogService->Log("Exit " + ClassNameOf(*current) + " State!!!", foundation::LogLevel::LOG);
    }
    currentFeatureGameState_ = next;
    signalBus->Fire(FeatureOnStateEnterSignal(next));
    LogService->Log("Enter " + ClassNameOf(*next) + " State!!!", foundation::LogLevel::LOG);
    // Last, so that a transition requested inside Enter() starts after this state's signal and log
    // line are out.
    next->Enter();
}

std::string FeatureStateMachine::ClassNameOf(const IFeatureGameState& state) {
    const std::type_info& type = typeid(state);
    if (const auto* info = platform::TypeRegistry::Instance().Find(type)) return info->name;
    // States the registry does not know still get their short class name.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangled buffer is allocated with malloc and belongs to the caller; freeing null after
    // a failure is harmless.
    std::free(demangled);
    return platform::ShortTypeName(name);
}

} // namespace features
