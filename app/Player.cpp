#include "Player.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    if (lock_ >= 0) close(lock_);
}

namespace {

// Two players on one data folder would each save the records they loaded over the other's, so a
// player takes the folder for its whole run. A lock of the open file, not a file that exists: the
// system drops it when the process ends, also when it is killed.
int LockDataFolder(const std::filesystem::path& folder) {
    const auto file = folder / Player::LockFileName;
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("Cannot use the data folder " + folder.string() + ": " + std::strerror(errno));
    int rc;
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK)
            throw std::runtime_error("The data folder " + folder.string() +
                                     " is in use by another groovlin run; wait for it to end, or give another --data-dir");
        throw std::runtime_error("Cannot lock the data folder " + folder.string() + ": " + std::strerror(why));
    }
    return fd;
}

} // namespace

void Player::Start() {
    if (options_.dataDir.empty()) throw std::runtime_error("No data folder: set --data-dir");
    std::error_code error;
    std::filesystem::create_directories(options_.dataDir, error);
    if (error || !std::filesystem::is_directory(options_.dataDir))
        throw std::runtime_error("Cannot use the data folder " + options_.dataDir.string() +
                                 (error ? ": " + error.message() : ": it is not a folder"));
    // Before the log: a second player must not empty the running one's log either.
    lock_ = LockDataFolder(options_.dataDir);
    log_ = std::make_unique<KitLog>(options_.dataDir, terminal_, options_.verbose);
    auto& registry = platform::TypeRegistry::Instance();
    game::RegisterTypesOfAllLayers(registry);
    platform::Application::SetPersistentDataPath(options_.dataDir);
    platform::PlayerPrefs::SetDataFolder(options_.dataDir);
    // The player starts over from fresh records: unlocks and counters are gone from the store.
    if (auto aside = platform::PlayerPrefs::MovedAside(); !aside.empty())
        terminal_.Warning("the player records in " + platform::PlayerPrefs::Path().string() +
                          " were damaged and could not be read; the file is kept as " + aside.string() +
                          ", and this run starts from fresh records");
}

} // namespace app
