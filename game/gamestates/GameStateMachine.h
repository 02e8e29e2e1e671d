// The main scene's state machine over the game's states, and the installer that binds it with them.
// Once the machine is initialised it enters the home state.
#pragma once

#include <boost/describe.hpp>

#include "features/states/FeatureStateMachine.h"
#include "platform/di/Installer.h"

namespace game {

class GameStateMachine : public features::FeatureStateMachine {
public:
    using Inject = platform::di::Deps<platform::di::All<features::IFeatureGameState>, foundation::ILogService,
                                      platform::di::SignalBus>;
    using FeatureStateMachine::FeatureStateMachine;
    void Initialize() override;

    BOOST_DESCRIBE_CLASS(GameStateMachine, (features::FeatureStateMachine), (), (), ())
};

class GameStateMachineInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace game
