/*
 * Loads the design tables, gathers for each character the levels that list it, and hands the
 * finished rows to FormatColumns before anything is printed.
 */
#include "CharactersJob.h"

#include <algorithm>

#include "ExitCodes.h"
#include "GameTables.h"
#include "Terminal.h"
#include "TextTable.h"

namespace app {

int RunCharactersJob(Terminal& terminal) {
    GameTables tables(terminal);
    std::vector<std::vector<std::string>> rows{{"CHARACTER", "LEVELS", "CLIP", "LOCKED"}};
    for (const auto& [id, character] : tables.characters()) {
        std::string levels;
        // A character listed by levels L1 and L2 gets "L1,L2"; one that no level lists stays empty
        // and prints as "-".
        for (const auto& [levelId, level] : tables.levels())
            if (std::find(level.Character.begin(), level.Character.end(), id) != level.Character.end())
                levels += (levels.empty() ? "" : ",") + levelId;
        rows.push_back({id, levels.empty() ? "-" : levels, character.CharacterSoundPath, character.Lock ? "yes" : "no"});
    }
    for (const auto& line : FormatColumns(rows)) terminal.Output(line);
    return ExitOk;
}

} // namespace app
