// Where the kit's log goes during a run: every console entry to a log file in the data folder (the
// last run's, tags dropped), and to stderr as well when the user asks for it.
#pragma once

#include <filesystem>
#include <fstream>

#include "Terminal.h"

namespace app {

class KitLog {
public:
    static constexpr const char* FileName = "groovlin.log";

    // Opens (and empties) `folder`/groovlin.log and starts taking console entries; throws
    // std::runtime_error when the file cannot be written.
    KitLog(const std::filesystem::path& folder, Terminal& terminal, bool verbose);
    ~KitLog();
    KitLog(const KitLog&) = delete;
    KitLog& operator=(const KitLog&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::ofstream file_;
    int sink_ = 0;
};

} // namespace app
