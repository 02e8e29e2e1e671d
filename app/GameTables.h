// The game's design tables as the player's jobs use them: a headless project with the tables read
// through the game's own flow, and the lookups that turn a command-line value into a row, naming the
// valid choices when there is none.
#pragma once

#include <memory>
#include <string>

#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "platform/core/Subscription.h"
#include "platform/di/DiContainer.h"

namespace app {

class Terminal;

// Says on stderr, as a warning, each design table that a load of the bus's project could not read
// whole (a row it rejects, a cell that does not convert), while the subscription lives. A table is
// named once per run however often it is loaded, so a job that reads the tables twice says it once.
[[nodiscard]] platform::Subscription ReportTableFaults(platform::di::SignalBus& bus, Terminal& terminal);

class GameTables {
public:
    // Builds the headless project and reads the tables, saying on `terminal` what a table could not
    // read; the preference store must be open.
    explicit GameTables(Terminal& terminal);
    // Disposes the project, which is the only way its objects let go of each other.
    ~GameTables();
    GameTables(const GameTables&) = delete;
    GameTables& operator=(const GameTables&) = delete;

    platform::di::DiContainer& project() { return *project_; }
    game::LevelBlueprint& levels() { return *levels_; }
    game::CharacterBlueprint& characters() { return *characters_; }

    // Throws UsageError listing the level ids / character ids when `id` is not one of them.
    const game::LevelRecord& RequireLevel(const std::string& id) const;
    const game::CharacterRecord& RequireCharacter(const std::string& id) const;

    // The table's ids in row order, comma separated.
    std::string LevelIds() const;
    std::string CharacterIds() const;

private:
    std::shared_ptr<platform::di::DiContainer> project_;
    std::shared_ptr<game::LevelBlueprint> levels_;
    std::shared_ptr<game::CharacterBlueprint> characters_;
};

} // namespace app
