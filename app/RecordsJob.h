// The records job (the player without a subcommand): loads every player record type, runs a few
// frames, saves all records and reports in one line what was loaded and stored.
#pragma once

namespace app {

class Terminal;

int RunRecordsJob(Terminal& terminal);

} // namespace app
