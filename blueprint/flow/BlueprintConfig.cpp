/*
 * Supplies the values of the blueprint configuration that are computed: the data folder, the info
 * address and the archive path.
 */
#include "blueprint/flow/BlueprintConfig.h"

#include "platform/engine/Application.h"

namespace blueprint {

BlueprintConfig::BlueprintConfig() { OnEnable(); }

void BlueprintConfig::OnEnable() { persistentDataPath = platform::Application::persistentDataPath().string(); }

std::string BlueprintConfig::FetchBlueprintUri() const {
    static constexpr std::string_view placeholder = "{0}";
    std::string uri;
    size_t from = 0;
    // The search resumes behind the placeholder in the template, never in the inserted text, so a
    // version that itself contained "{0}" would not be expanded again.
    for (size_t at; (at = fetchBlueprintUri.find(placeholder, from)) != std::string::npos; from = at + placeholder.size())
        uri.append(fetchBlueprintUri, from, at - from).append(currentBlueprintVersion);
    uri.append(fetchBlueprintUri, from, std::string::npos);
    return uri;
}

std::string BlueprintConfig::BlueprintZipFilepath() const {
    return persistentDataPath + "/Blueprints_v" + currentBlueprintVersion + ".zip";
}

} // namespace blueprint
