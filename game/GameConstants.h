// Constants of the game that do not belong to one screen.
#pragma once

#include <string>

namespace game {

struct GameConstants {
    // The store's app-details page of the running application (its identifier as the "id" query).
    static std::string StoreURL();
};

} // namespace game
