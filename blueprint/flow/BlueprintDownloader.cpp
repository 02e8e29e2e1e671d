/*
 * Checks the address, then downloads to the file and turns a failed result into a
 * BlueprintRequestException. A bad address is rejected before any transfer starts.
 */
#include "blueprint/flow/BlueprintDownloader.h"

#include "blueprint/flow/BlueprintRemoteErrors.h"
#include "platform/net/HttpClient.h"

namespace blueprint {

platform::Task<> BlueprintDownloader::DownloadBlueprintAsync(std::optional<std::string> blueprintDownloadUrl,
                                                             std::string filePath,
                                                             std::function<void(int64_t, int64_t)> onDownloadProgress) {
    // An empty text means the address is usable. The absent case is settled here, so the
    // dereferences further down always have a value.
    std::string problem = blueprintDownloadUrl ? platform::net::HttpClient::CheckUrl(*blueprintDownloadUrl)
                                               : std::string("the address is absent");
    if (!problem.empty()) {
        BlueprintRequestException error("Cannot download blueprint archive from \"" + blueprintDownloadUrl.value_or("") +
                                        "\": " + problem);
        if (logService) logService->Exception(error);
        throw error;
    }
    // The address and path are by-value parameters, so they live in the coroutine's frame and stay
    // valid while the transfer is suspended.
    platform::net::HttpResult result =
        co_await platform::net::HttpClient::Download(*blueprintDownloadUrl, filePath, std::move(onDownloadProgress), timeoutSeconds);
    if (!result.IsSuccess())
        throw BlueprintRequestException("Download of blueprint archive from " + *blueprintDownloadUrl +
                                        " failed: " + result.Error);
}

} // namespace blueprint
