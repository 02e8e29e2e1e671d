// The game's run control: start, pause, resume, end and reset a game, and the four events that
// tell listeners about the first four.
#pragma once

#include <boost/describe.hpp>

#include "game/controller/GameEvent.h"
#include "platform/async/Task.h"

namespace game {

class IGameController {
public:
    virtual ~IGameController() = default;
    virtual void StartGame() = 0;
    virtual void PauseGame() = 0;
    virtual void ResumeGame() = 0;
    virtual void EndGame() = 0;
    virtual platform::Task<> ResetGame() = 0;

    // Each event offers its add and remove operations (and a scoped subscription).
    virtual GameEvent& OnGameStarted() = 0;
    virtual GameEvent& OnGameEnded() = 0;
    virtual GameEvent& OnGamePaused() = 0;
    virtual GameEvent& OnGameResumed() = 0;
};
BOOST_DESCRIBE_STRUCT(IGameController, (), ())

} // namespace game
