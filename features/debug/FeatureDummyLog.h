// The silent log: bound in place of the log service on devices that are not debug devices, so
// nothing the services write reaches the console there. Every operation does nothing.
#pragma once

#include <boost/describe.hpp>

#include "foundation/log/ILogService.h"

namespace features {

class FeatureDummyLog : public foundation::ILogService {
public:
    void Log(std::string_view, foundation::LogLevel = foundation::LogLevel::LOG) override {}
    void LogWithColor(std::string_view, std::optional<platform::Color> = std::nullopt) override {}
    void Warning(std::string_view) override {}
    void Error(std::string_view) override {}
    void Exception(const std::exception&) override {}
    void Exception(const std::exception&, std::string_view) override {}

    BOOST_DESCRIBE_CLASS(FeatureDummyLog, (foundation::ILogService), (), (), ())
};

} // namespace features
