// The groovlin player: starts the headless engine over a persistent data folder and runs one job
// in it. Each job (today the records job; later ones such as mixing) is one operation here.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

struct PlayerOptions {
    std::filesystem::path dataDir;
};

// $XDG_DATA_HOME/groovlin, else ~/.local/share/groovlin; empty when neither can be found.
std::filesystem::path DefaultDataDir();

class Player {
public:
    explicit Player(PlayerOptions options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Registers the types, echoes the console to stderr and opens the preference store.
    void Start();

    // Loads every player record type, runs a few frames, saves all records and writes one line
    // saying what was loaded and stored. Returns the process exit code.
    int RunRecordsJob(std::ostream& report);

private:
    PlayerOptions options_;
};

} // namespace app
