// The call log the SDK stand-ins write: every call made to them and every event they raise, one
// JSON object a line with the game time, appended to a file. Several stand-ins may share one file;
// each line is written whole and flushed, so a run that dies leaves every line before it intact.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::sdk {

class SdkCallLog {
public:
    // `fileName` is the file inside the player's data folder used while no path is set.
    explicit SdkCallLog(std::string sdkName, std::string fileName);

    // A path of its own; empty goes back to the data folder's file.
    void SetPath(std::filesystem::path path);
    // The file the next line goes to.
    std::filesystem::path Path() const;

    // Appends {"t": game time, "frame": n, "sdk": name, <kind>: what, ...fields}.
    void Write(const char* kind, const std::string& what, const nlohmann::json& fields = nlohmann::json::object());

    // Closes the file; the next line opens it again (appending).
    void Close();

private:
    std::string sdkName_;
    std::string fileName_;
    std::filesystem::path path_;
    std::filesystem::path openPath_;
    std::ofstream out_;
};

} // namespace platform::sdk
