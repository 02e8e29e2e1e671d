// The log service: writes each line to the engine console with its severity, optionally inside
// a colour tag that the console renders. Stateless, so it may be called from any thread.
#pragma once

#include "foundation/log/ILogService.h"

namespace foundation {

class LogService final : public ILogService {
public:
    LogService() = default;

    // The container's injection method: the container calls it once, right after constructing the
    // instance (it has no dependencies to fill). Nothing else should call it.
    void Init();

    void Log(std::string_view logContent, LogLevel logLevel = LogLevel::LOG) override;
    void LogWithColor(std::string_view logContent, std::optional<platform::Color> c = std::nullopt) override;
    void Warning(std::string_view logContent) override;
    void Error(std::string_view logContent) override;
    void Exception(const std::exception& exception) override;
    void Exception(const std::exception& exception, std::string_view message) override;
};
BOOST_DESCRIBE_STRUCT(LogService, (ILogService), ())

} // namespace foundation
