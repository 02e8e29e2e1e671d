/*
 * Writes log lines to the engine console. Log picks the console call by severity and serves the
 * warning and error shortcuts, while coloured lines and exceptions go to the console directly.
 */
#include "foundation/log/LogService.h"

#include <fmt/format.h>

#include <string>

#include "foundation/utility/Exceptions.h"
#include "platform/core/Console.h"

namespace foundation {
namespace {

// Scales 0..1 to 0..255 and truncates, so 0.5 becomes 127.5 and then 127. The negated comparison
// also turns NaN into 0, because NaN is not greater than 0.
unsigned ChannelByte(float v) {
    // Clamping first keeps the float-to-integer conversion defined for any input.
    if (!(v > 0.0f)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return static_cast<unsigned>(static_cast<int>(v * 255.0f)) & 0xFFu;
}

// "<color=#RRGGBB>text</color>" of the colour's red, green and blue; white when absent.
std::string ColorTag(std::string_view logContent, std::optional<platform::Color> c) {
    platform::Color color = c.value_or(platform::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // Two hex digits per channel keep the tag's length fixed; (1, 0.5, 0) gives #FF7F00, and alpha
    // is ignored.
    return fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>", ChannelByte(color.r), ChannelByte(color.g),
                       ChannelByte(color.b), logContent);
}

} // namespace

void LogService::Init() { Log("--Init Log service!--"); }

void LogService::Log(std::string_view logContent, LogLevel logLevel) {
    switch (logLevel) {
    case LogLevel::LOG: platform::Console::Info(logContent); return;
    case LogLevel::WARNING: platform::Console::Warning(logContent); return;
    case LogLevel::ERROR: platform::Console::Error(logContent); return;
    case LogLevel::EXCEPTION: return;
    }
    // Reached only by a value outside the enum, such as a value-initialised level, whose number 0
    // is passed on as text.
    throw ArgumentOutOfRangeException::WithActualValue("logLevel", std::to_string(static_cast<int32_t>(logLevel)));
}

void LogService::LogWithColor(std::string_view logContent, std::optional<platform::Color> c) {
    platform::Console::Info(ColorTag(logContent, c));
}

void LogService::Warning(std::string_view logContent) { Log(logContent, LogLevel::WARNING); }

void LogService::Error(std::string_view logContent) { Log(logContent, LogLevel::ERROR); }

void LogService::Exception(const std::exception& exception) { platform::Console::Exception(exception); }

void LogService::Exception(const std::exception& exception, std::string_view message) {
    platform::Console::Error(message);
    platform::Console::Exception(exception);
}

} // namespace foundation
