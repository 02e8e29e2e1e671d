// The logging contract: services write their progress and trouble through it. A do-nothing
// implementation may stand in for it, so callers never rely on a line being written.
#pragma once

#include <boost/describe.hpp>

#include <exception>
#include <optional>
#include <string_view>

#include "foundation/log/LogLevel.h"
#include "platform/engine/Color.h"

namespace foundation {

class ILogService {
public:
    virtual ~ILogService() = default;

    // Throws ArgumentOutOfRangeException (parameter "logLevel") for a level outside LogLevel.
    virtual void Log(std::string_view logContent, LogLevel logLevel = LogLevel::LOG) = 0;
    // An information line wrapped in a colour tag of the colour's red, green and blue (white when absent).
    virtual void LogWithColor(std::string_view logContent, std::optional<platform::Color> c = std::nullopt) = 0;
    virtual void Warning(std::string_view logContent) = 0;
    virtual void Error(std::string_view logContent) = 0;
    virtual void Exception(const std::exception& exception) = 0;
    // The message as an error line, then the exception.
    virtual void Exception(const std::exception& exception, std::string_view message) = 0;
};
BOOST_DESCRIBE_STRUCT(ILogService, (), ())

} // namespace foundation
