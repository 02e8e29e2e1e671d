/*
 * Reserves a temporary file next to the target, then either renames it over the target or deletes
 * it. The constructor checks the path and creates the file empty, callers write to it by path, and
 * Commit decides which way the destructor goes.
 */
#include "PendingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace app {

PendingFile::PendingFile(std::filesystem::path target) : target_(std::move(target)) {
    auto fail = [&](const std::string& why) { throw std::runtime_error("Cannot write " + target_.string() + ": " + why); };
    if (target_.empty() || !target_.has_filename()) fail("not a file name");
    std::error_code error;
    if (std::filesystem::is_directory(target_, error)) fail("it is a folder");
    // A bare name such as mix.wav has an empty parent, which means the current folder.
    std::filesystem::path folder = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    if (!std::filesystem::exists(folder, error)) fail("the folder " + folder.string() + " does not exist");
    if (!std::filesystem::is_directory(folder, error)) fail(folder.string() + " is not a folder");
    temporary_ = folder / (target_.filename().string() + "." + std::to_string(getpid()) + ".tmp");
    // Watched from before it exists, so no interrupt can leave it behind.
    interrupt_.emplace(temporary_, RemovedOnInterrupt::Kind::File);
    // The name holds the process id; one left by a killed run of an earlier process is stale.
    int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && unlink(temporary_.c_str()) == 0)
        fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved first, because resetting the interrupt guard may change errno.
        const int why = errno;
        interrupt_.reset();
        fail(std::strerror(why));
    }
    close(fd);
}

PendingFile::~PendingFile() {
    if (committed_) return;
    interrupt_.reset();
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void PendingFile::Commit() {
    std::error_code error;
    // Both names share a folder, so the rename replaces an existing target in one step. If it
    // fails, committed_ stays false and the destructor removes the temporary file.
    std::filesystem::rename(temporary_, target_, error);
    if (error) throw std::runtime_error("Cannot write " + target_.string() + ": " + error.message());
    committed_ = true;
    interrupt_.reset();
}

} // namespace app
