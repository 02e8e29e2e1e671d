/*
 * Builds the store address by appending the running application's identifier to a fixed prefix.
 */
#include "game/GameConstants.h"

#include "platform/engine/Application.h"

namespace game {

std::string GameConstants::StoreURL() {
    std::string url = "https://play.google.com/store/apps/details?id=";
    url += platform::Application::identifier();
    return url;
}

} // namespace game
