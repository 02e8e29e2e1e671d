// What a run leaves behind when SIGINT, SIGTERM or SIGHUP ends it: the temporary files and folders
// it made as it went are removed by the signal's handler, which then lets the signal end the
// process as it would have (so the exit status still says which signal it was). A signal that was
// ignored when the first path was registered stays ignored.
#pragma once

#include <filesystem>

namespace app {

class RemovedOnInterrupt {
public:
    enum class Kind { File, Folder };

    // From now until Release() or destruction, an interrupt removes `path` (a folder with all it
    // holds). A path too long for the handler's fixed storage, or more paths at once than it has
    // room for, is not registered and throws std::runtime_error.
    RemovedOnInterrupt(const std::filesystem::path& path, Kind kind);
    ~RemovedOnInterrupt() { Release(); }
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

    // An interrupt leaves the path alone from now on.
    void Release();

private:
    int slot_ = -1;
};

} // namespace app
