#include "Player.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "KitLog.h"
#include "Terminal.h"
#include "game/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

namespace app {

std::filesystem::path DefaultDataDir() {
    // Relative values of the variable are to be ignored, by the convention that defines it.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "groovlin";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/groovlin";
    return {};
}

Player::Player(PlayerOptions options, Terminal& terminal) : options_(std::move(options)), terminal_(terminal) {}

Player::~Player() {
    platform::PlayerPrefs::Close();
    log_.reset();
}

void Player::Start() {
    if (options_.dataDir.empty()) throw std::runtime_error("No data folder: set --data-dir");
    std::error_code error;
    std::filesystem::create_directories(options_.dataDir, error);
    if (error || !std::filesystem::is_directory(options_.dataDir))
        throw std::runtime_error("Cannot use the data folder " + options_.dataDir.string() +
                                 (error ? ": " + error.message() : ": it is not a folder"));
    log_ = std::make_unique<KitLog>(options_.dataDir, terminal_, options_.verbose);
    auto& registry = platform::TypeRegistry::Instance();
    game::RegisterTypesOfAllLayers(registry);
    platform::Application::SetPersistentDataPath(options_.dataDir);
    platform::PlayerPrefs::SetDataFolder(options_.dataDir);
}

} // namespace app
