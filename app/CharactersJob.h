// The characters job: what the character table holds, for choosing `mix --add`. One header line,
// then one line per character in table order: id, the levels whose tray holds it, its clip, and
// whether it starts locked.
#pragma once

namespace app {

class Terminal;

int RunCharactersJob(Terminal& terminal);

} // namespace app
