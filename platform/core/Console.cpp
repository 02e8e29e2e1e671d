/*
 * Passes log entries to stderr and to registered sinks, with one mutex guarding the echo flag, the
 * token counter and the sink table. Exceptions are turned into text first and then take the same
 * path through Write. ConsoleCapture is a sink that stores entries under its own mutex, so its
 * readers do not hold the console's lock.
 */
#include "platform/core/Console.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

namespace platform {
namespace {

struct ConsoleState {
    std::mutex mutex;
    bool echo = false;
    int nextToken = 1;
    // Ordered by token, and tokens only grow, so sinks are called in the order they were added.
    std::map<int, Console::Sink> sinks;
};

ConsoleState& State() {
    // Made on first use, so code running during static initialisation can already log.
    static ConsoleState state;
    return state;
}

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // raw name is returned.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

const char* Label(LogType type) {
    switch (type) {
    case LogType::Info: return "";
    case LogType::Warning: return "[warning] ";
    case LogType::Error: return "[error] ";
    case LogType::Exception: return "[exception] ";
    }
    return "";
}

} // namespace

void Console::Write(LogType type, std::string_view text) {
    ConsoleEntry entry{type, std::string(text)};
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s%s\n", Label(type), entry.text.c_str());
    }
    // Sinks run with the lock held, so a sink must not write to the console or add or remove
    // sinks; the mutex is not recursive.
    for (auto& [token, sink] : s.sinks) {
        sink(entry);
    }
}

void Console::Info(std::string_view text) { Write(LogType::Info, text); }
void Console::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Console::Error(std::string_view text) { Write(LogType::Error, text); }
void Console::Exception(const std::exception& e) { Write(LogType::Exception, DescribeException(e)); }
void Console::Exception(const std::exception_ptr& e) { Write(LogType::Exception, DescribeException(e)); }

void Console::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

int Console::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.sinks.emplace(token, std::move(sink));
    return token;
}

void Console::RemoveSink(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(token);
}

std::string DescribeException(const std::exception& e) {
    // typeid on the reference gives the dynamic type, so a std::runtime_error passed as
    // std::exception is still named as std::runtime_error.
    return Demangle(typeid(e).name()) + ": " + e.what();
}

std::string DescribeException(const std::exception_ptr& e) {
    // Rethrowing a null exception_ptr is undefined, so it is answered before the try.
    if (!e) return "unknown exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return DescribeException(ex);
    } catch (...) {
        return "unknown exception";
    }
}

ConsoleCapture::ConsoleCapture() {
    // The sink holds `this`, so the capture has to stay at one address while registered.
    token_ = Console::AddSink([this](const ConsoleEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    });
}

// RemoveSink waits for the lock that Write holds while calling sinks, so no call into this object
// is running once it returns.
ConsoleCapture::~ConsoleCapture() { Console::RemoveSink(token_); }

std::vector<ConsoleEntry> ConsoleCapture::Entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which stays valid while other threads go on logging.
    return entries_;
}

std::vector<std::string> ConsoleCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.text);
    return out;
}

std::vector<std::string> ConsoleCapture::Texts(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.type == type) out.push_back(e.text);
    return out;
}

bool ConsoleCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    // Matches a whole entry text; ContainsSubstring accepts a part of one.
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.text == text; });
}

bool ConsoleCapture::ContainsSubstring(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return e.text.find(text) != std::string::npos; });
}

void ConsoleCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace platform
