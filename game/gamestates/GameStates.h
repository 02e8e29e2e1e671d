// The game's states. The main scene's machine enters the home state and stays there: the level
// flow runs in the carousel and stage screens. The other states are kept for games built on this
// one; nothing enters them here.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "features/states/IFeatureGameState.h"
#include "foundation/assets/IGameAssets.h"
#include "game/controller/IGameController.h"
#include "game/state/GameDataState.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "ui/screenflow/IScreenManager.h"

namespace game {

struct GameStartSignal;

// A state with the bus, the level's run-time state and the screen manager.
class BaseState : public features::IFeatureGameState {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, GameDataState, ui::IScreenManager>;
    BaseState(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<GameDataState> gameDataState,
              std::shared_ptr<ui::IScreenManager> screenManager)
        : signalBus(std::move(signalBus)), gameDataState(std::move(gameDataState)), screenManager(std::move(screenManager)) {}

protected:
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<GameDataState> gameDataState;
    std::shared_ptr<ui::IScreenManager> screenManager;

    BOOST_DESCRIBE_CLASS(BaseState, (features::IFeatureGameState), (), (), ())
};

// A state that is handed a model before it is entered.
template <class T>
class BaseModelState : public features::IFeatureModelGameState<T> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, GameDataState, ui::IScreenManager>;
    BaseModelState(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<GameDataState> gameDataState,
                   std::shared_ptr<ui::IScreenManager> screenManager)
        : signalBus(std::move(signalBus)), gameDataState(std::move(gameDataState)), screenManager(std::move(screenManager)) {}

    const T& Model() const { return model_; }
    void SetModel(T model) override { model_ = std::move(model); }

protected:
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<GameDataState> gameDataState;
    std::shared_ptr<ui::IScreenManager> screenManager;

private:
    T model_{};
};

class GameHomeState : public BaseState {
public:
    using BaseState::BaseState;
    void Enter() override;
    void Exit() override;

private:
    void OnGameStart(const GameStartSignal& signal);
    platform::Subscription gameStartSubscription_;

    BOOST_DESCRIBE_CLASS(GameHomeState, (BaseState), (), (), ())
};

// Loads the level's template, swaps the current screen for the stage and spawns the level.
class LoadingGameplayState : public BaseState {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, GameDataState, ui::IScreenManager, foundation::IGameAssets>;
    LoadingGameplayState(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<GameDataState> gameDataState,
                         std::shared_ptr<ui::IScreenManager> screenManager, std::shared_ptr<foundation::IGameAssets> gameAssets)
        : BaseState(std::move(signalBus), std::move(gameDataState), std::move(screenManager)), gameAssets_(std::move(gameAssets)) {}
    void Enter() override;
    void Exit() override {}

private:
    // Not awaited: a failure ends it and reaches the runtime's unhandled-error sink.
    platform::Task<> LoadLevel();
    std::shared_ptr<foundation::IGameAssets> gameAssets_;

    BOOST_DESCRIBE_CLASS(LoadingGameplayState, (BaseState), (), (), ())
};

class PlayingState : public BaseModelState<std::shared_ptr<IGameController>> {
public:
    using BaseModelState::BaseModelState;
    void Enter() override;
    void Exit() override {}

    BOOST_DESCRIBE_CLASS(PlayingState, (features::IFeatureGameState), (), (), ())
};

class GamePlayState : public features::IFeatureGameState {
public:
    void Enter() override {}
    void Exit() override {}

    BOOST_DESCRIBE_CLASS(GamePlayState, (features::IFeatureGameState), (), (), ())
};

class GameEndState : public features::IFeatureGameState {
public:
    void Enter() override {}
    void Exit() override {}

    BOOST_DESCRIBE_CLASS(GameEndState, (features::IFeatureGameState), (), (), ())
};

} // namespace game
