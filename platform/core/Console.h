// The engine console: information, warning, error and exception entries, safe from any thread.
// The player echoes it to stderr; tests read it back through a ConsoleCapture.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogType { Info, Warning, Error, Exception };

struct ConsoleEntry {
    LogType type;
    std::string text;
};

class Console {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // Written as the console renders exceptions: "<type>: <message>".
    static void Exception(const std::exception& e);
    static void Exception(const std::exception_ptr& e);
    static void Write(LogType type, std::string_view text);

    // Echo entries to stderr (the player turns this on).
    static void SetEcho(bool echo);

    using Sink = std::function<void(const ConsoleEntry&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Renders an exception the way the console shows it.
std::string DescribeException(const std::exception& e);
std::string DescribeException(const std::exception_ptr& e);

// Records every console entry written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<ConsoleEntry> Entries() const;
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogType type) const;
    bool Contains(std::string_view text) const;
    bool ContainsSubstring(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<ConsoleEntry> entries_;
    int token_;
};

} // namespace platform
