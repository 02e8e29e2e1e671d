/*
 * Binds the machine, its two signals and its states, then moves the machine into its first state
 * on initialisation.
 */
#include "game/gamestates/GameStateMachine.h"

#include "game/gamestates/GameStates.h"

namespace game {

void GameStateMachine::Initialize() {
    // The base sets itself up before the first transition uses it.
    FeatureStateMachine::Initialize();
    TransitionTo<GameHomeState>();
}

namespace {

template <class State>
void BindState(platform::di::DiContainer& container) {
    // The condition keeps these bindings for the machine alone; it receives them as its list of
    // states, so a new state needs its own line below.
    container.Bind<features::IFeatureGameState>().To<State>().AsCached().template WhenInjectedInto<GameStateMachine>();
}

} // namespace

void GameStateMachineInstaller::InstallBindings() {
    auto& container = Container();
    container.DeclareSignal<features::FeatureOnStateEnterSignal>();
    container.DeclareSignal<features::FeatureOnStateExitSignal>();
    container.BindInterfacesAndSelfTo<GameStateMachine>().AsSingle().NonLazy();
    BindState<GameHomeState>(container);
    BindState<LoadingGameplayState>(container);
    BindState<PlayingState>(container);
    BindState<GamePlayState>(container);
    BindState<GameEndState>(container);
}

} // namespace game
