/*
 * Asks the screen manager for the carousel without awaiting the opening.
 */
#include "game/menu/MainScreenHandler.h"

#include "game/menu/MainMenuPresenter.h"

namespace game {

void MainScreenHandler::Initialize() { screenManager->OpenScreen<MainMenuPresenter>().Forget(); }

} // namespace game
