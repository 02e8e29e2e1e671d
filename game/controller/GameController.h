// The game controller: raises the game events and asks every reload participant of the container
// to reload on a reset. It holds no game state of its own; the main scene binds it for its life.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <vector>

#include "game/controller/IGameController.h"
#include "game/controller/IReloadOnGameReset.h"
#include "game/state/GameDataState.h"
#include "platform/di/Deps.h"
#include "ui/screenflow/IScreenManager.h"

namespace game {

class GameController : public IGameController {
public:
    using Inject = platform::di::Deps<ui::IScreenManager, GameDataState, platform::di::All<IReloadOnGameReset>>;
    GameController(std::shared_ptr<ui::IScreenManager> screenManager, std::shared_ptr<GameDataState> gameDataState,
                   std::vector<std::shared_ptr<IReloadOnGameReset>> iReloadOnGameReset);

    void StartGame() override;
    void PauseGame() override;
    void ResumeGame() override;
    void EndGame() override;
    // Reloads the participants in list order; complete when it returns.
    platform::Task<> ResetGame() override;

    GameEvent& OnGameStarted() override { return onGameStarted_; }
    GameEvent& OnGameEnded() override { return onGameEnded_; }
    GameEvent& OnGamePaused() override { return onGamePaused_; }
    GameEvent& OnGameResumed() override { return onGameResumed_; }

private:
    std::shared_ptr<ui::IScreenManager> screenManager;
    std::shared_ptr<GameDataState> gameDataState;
    std::vector<std::shared_ptr<IReloadOnGameReset>> iReloadOnGameReset;
    GameEvent onGameStarted_, onGameEnded_, onGamePaused_, onGameResumed_;

    BOOST_DESCRIBE_CLASS(GameController, (IGameController), (), (), (screenManager, gameDataState, iReloadOnGameReset))
};

} // namespace game
