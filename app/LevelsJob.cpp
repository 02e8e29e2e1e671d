/*
 * Loads the design tables, turns each level into a row with its unlock conditions spelled out, and
 * prints the aligned result.
 */
#include "LevelsJob.h"

#include <fmt/format.h>

#include "ExitCodes.h"
#include "GameTables.h"
#include "Terminal.h"
#include "TextTable.h"

namespace app {

namespace {

std::string UnlockText(const game::LevelRecord& level) {
    if (level.Conditions.empty()) return "open";
    std::string text = "locked until";
    bool first = true;
    for (const auto& c : level.Conditions) {
        // The format starts with a space, so only later conditions need a comma: two give "locked
        // until T1 P1 (I1), T2 P2 (I2)", in the order type, parameter, id.
        text += fmt::format("{} {} {} ({})", first ? "" : ",", c.ConditionType, c.ConditionParam, c.ConditionId);
        first = false;
    }
    return text;
}

} // namespace

int RunLevelsJob(Terminal& terminal) {
    GameTables tables(terminal);
    std::vector<std::vector<std::string>> rows{{"LEVEL", "NAME", "BEAT", "SOUND-TRACK MODE", "UNLOCK"}};
    for (const auto& [id, level] : tables.levels())
        rows.push_back({id, level.Description, fmt::format("{} s", level.BeatTime), level.SoundTrackLogicMode, UnlockText(level)});
    for (const auto& line : FormatColumns(rows)) terminal.Output(line);
    return ExitOk;
}

} // namespace app
