#include "KitLog.h"

#include <stdexcept>
#include <string>

#include "platform/core/Console.h"

namespace app {

namespace {

const char* Label(platform::LogType type) {
    switch (type) {
    case platform::LogType::Info: return "";
    case platform::LogType::Warning: return "[warning] ";
    case platform::LogType::Error: return "[error] ";
    case platform::LogType::Exception: return "[exception] ";
    }
    return "";
}

} // namespace

KitLog::KitLog(const std::filesystem::path& folder, Terminal& terminal, bool verbose) : path_(folder / FileName) {
    file_.open(path_, std::ios::out | std::ios::trunc);
    if (!file_) throw std::runtime_error("Cannot write the log file " + path_.string());
    // The console calls its sinks one at a time, so the file needs no lock of its own.
    sink_ = platform::Console::AddSink([this, &terminal, verbose](const platform::ConsoleEntry& entry) {
        std::string line = std::string(Label(entry.type)) + entry.text;
        file_ << RenderColorTags(line, false) << '\n' << std::flush;
        if (verbose) terminal.Diagnostic(line);
    });
}

KitLog::~KitLog() { platform::Console::RemoveSink(sink_); }

} // namespace app
