/*
 * Passes each run-control call on to its event, whose handlers run before the call returns. The
 * order of calls is not checked: ResumeGame raises its event even without an earlier PauseGame.
 */
#include "game/controller/GameController.h"

namespace game {

GameController::GameController(std::shared_ptr<ui::IScreenManager> screenManager_,
                               std::shared_ptr<GameDataState> gameDataState_,
                               std::vector<std::shared_ptr<IReloadOnGameReset>> iReloadOnGameReset_)
    : screenManager(std::move(screenManager_)), gameDataState(std::move(gameDataState_)),
      iReloadOnGameReset(std::move(iReloadOnGameReset_)) {}

void GameController::StartGame() { onGameStarted_.Invoke(); }
void GameController::PauseGame() { onGamePaused_.Invoke(); }
void GameController::ResumeGame() { onGameResumed_.Invoke(); }
void GameController::EndGame() { onGameEnded_.Invoke(); }

platform::Task<> GameController::ResetGame() {
    // This is no coroutine, so an exception from a participant goes straight to the caller and the
    // ones after it are not reloaded.
    for (const auto& participant : iReloadOnGameReset) participant->Reload();
    return platform::CompletedTask();
}

} // namespace game
