// The player's exit statuses, as --help and the README list them, and the error that ends a run
// with the usage status.
#pragma once

#include <stdexcept>

namespace app {

enum ExitCode : int {
    ExitOk = 0,
    // The run failed: the output or the data folder could not be written (or another player holds the
    // folder), the player records could not be saved, the tables could not be read.
    ExitFailed = 1,
    // The command line was wrong: an unknown option, subcommand, level or character, a bad time or length.
    ExitUsage = 2,
};

// A value on the command line that the player cannot take; the message says which and what would do.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace app
