/*
 * Appends one JSON line per call or event to a log file that is opened on the first write and kept
 * open until the path changes or Close is called.
 */
#include "platform/sdk/SdkCallLog.h"

#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"

namespace platform::sdk {

SdkCallLog::SdkCallLog(std::string sdkName, std::string fileName)
    : sdkName_(std::move(sdkName)), fileName_(std::move(fileName)) {}

void SdkCallLog::SetPath(std::filesystem::path path) {
    Close();
    path_ = std::move(path);
}

std::filesystem::path SdkCallLog::Path() const {
    return path_.empty() ? Application::persistentDataPath() / fileName_ : path_;
}

void SdkCallLog::Write(const char* kind, const std::string& what, const nlohmann::json& fields) {
    auto path = Path();
    if (!out_.is_open() || path != openPath_) {
        out_.close();
        out_.clear();
        if (path.has_parent_path()) {
            // With an error code this does not throw; a folder that could not be made shows up as
            // a failed open below.
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        out_.open(path, std::ios::app | std::ios::binary);
        openPath_ = path;
        // This line is lost, but the stream stays closed, so the next Write tries again.
        if (!out_) {
            Console::Error("Cannot open the SDK call log " + path.string());
            return;
        }
    }
    nlohmann::ordered_json line;
    line["t"] = Time::timeAsDouble();
    line["frame"] = Time::frameCount();
    line["sdk"] = sdkName_;
    line[kind] = what;
    // A field named like one of the keys above replaces that key's value.
    for (auto& [key, value] : fields.items()) line[key] = value;
    out_ << line.dump() << '\n';
    out_.flush();
}

void SdkCallLog::Close() {
    out_.close();
    out_.clear();
    openPath_.clear();
}

} // namespace platform::sdk
