// A file written under a temporary name beside its target and moved onto the target only once it is
// complete, so a run that fails or is killed never leaves a broken file where an earlier good one was,
// and an interrupt (SIGINT, SIGTERM, SIGHUP) removes the temporary file on its way out.
#pragma once

#include <filesystem>
#include <optional>

#include "Interrupt.h"

namespace app {

class PendingFile {
public:
    // Creates the temporary file beside `target` at once, so a folder that is missing or cannot be
    // written shows before any work is done. Throws std::runtime_error naming the target and why.
    explicit PendingFile(std::filesystem::path target);
    // Removes the temporary file unless it was committed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

    // Moves the temporary file onto the target; throws std::runtime_error when it cannot.
    void Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
    std::optional<RemovedOnInterrupt> interrupt_;
};

} // namespace app
