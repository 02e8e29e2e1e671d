// Fetches the blueprint-info document that names the current table archive (address and digest);
// when it cannot, the stored record of the last info stands in for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "blueprint/flow/BlueprintInfoData.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/net/HttpClient.h"

namespace blueprint {

class FetchBlueprintInfo {
public:
    using Inject = platform::di::Deps<foundation::IHandleUserDataServices>;
    explicit FetchBlueprintInfo(std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices);
    virtual ~FetchBlueprintInfo() = default;

    // GET of the document; the record at data.blueprint (none when the document is empty, null, or has
    // no data.blueprint). Any failure is written to the console and gives the stored record.
    platform::Task<std::shared_ptr<BlueprintInfoData>> GetBlueprintInfo(std::string fetchUri);

    // The record of a document body: none for an empty body, the literal null or a missing
    // data.blueprint; throws BlueprintRequestException for text that is not such a document.
    static std::shared_ptr<BlueprintInfoData> ParseBlueprintInfo(std::string_view body);

    // Bounds the whole GET; the manager sets it from the configuration.
    double timeoutSeconds = platform::net::HttpClient::DefaultGetTimeoutSeconds;

private:
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices;
};

} // namespace blueprint
