// The levels job: what the level table holds, for choosing `mix --level`. One header line, then one
// line per level in table order: id, name, beat, sound-track mode, and whether the level is open or
// which conditions unlock it.
#pragma once

namespace app {

class Terminal;

int RunLevelsJob(Terminal& terminal);

} // namespace app
