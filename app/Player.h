// The groovlin player: starts the headless engine over a persistent data folder, with the kit's log
// routed to the data folder (and to stderr on request), for one job to run in it. Each job is one
// function in a file of its own (RecordsJob, MixJob, LevelsJob, CharactersJob).
#pragma once

#include <filesystem>
#include <memory>

namespace app {

class KitLog;
class Terminal;

struct PlayerOptions {
    std::filesystem::path dataDir;
    // The kit's log lines on stderr as well as in the log file.
    bool verbose = false;
};

// $XDG_DATA_HOME/groovlin, else ~/.local/share/groovlin; empty when neither can be found.
std::filesystem::path DefaultDataDir();

class Player {
public:
    Player(PlayerOptions options, Terminal& terminal);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Name of the lock file in the data folder; it stays there between runs.
    static constexpr const char* LockFileName = "groovlin.lock";

    // Creates the data folder and takes it for this run (another player running on it makes this
    // throw, naming the folder), starts the log file in it, registers the types of every layer and
    // opens the preference store; a damaged store that is moved aside is said on stderr. Throws
    // std::runtime_error saying what could not be done.
    void Start();

private:
    PlayerOptions options_;
    Terminal& terminal_;
    std::unique_ptr<KitLog> log_;
    // Holds the exclusive lock of the data folder for the whole run; the system lets go of it when
    // the process ends in any way.
    int lock_ = -1;
};

} // namespace app
