// Downloads one file (the table archive) from an address into a file, reporting progress.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/log/ILogService.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/net/HttpClient.h"

namespace blueprint {

class BlueprintDownloader {
public:
    using InjectMethod = platform::di::Deps<foundation::ILogService>;
    void Construct(std::shared_ptr<foundation::ILogService> logService) { this->logService = std::move(logService); }

    virtual ~BlueprintDownloader() = default;

    // Creates or replaces `filePath` with the content at the address; `onDownloadProgress` gets
    // (bytes received, total bytes or -1 when not announced). An absent or malformed address is
    // logged and fails at once; a failed transfer fails the task without a log line here.
    virtual platform::Task<> DownloadBlueprintAsync(std::optional<std::string> blueprintDownloadUrl, std::string filePath,
                                                    std::function<void(int64_t, int64_t)> onDownloadProgress);

    std::shared_ptr<foundation::ILogService> logService;
    // Bounds the whole transfer; the manager sets it from the configuration.
    double timeoutSeconds = platform::net::HttpClient::DefaultDownloadTimeoutSeconds;
};

} // namespace blueprint
