// The build stamp shown by the game-info label.
#pragma once

#include <string>

namespace foundation {

class GameVersion {
public:
    static const std::string& FullInfo() {
        static const std::string info = "v0.6.1 - Build: 1 - 07/15/2021 22:13:27";
        return info;
    }
};

} // namespace foundation
