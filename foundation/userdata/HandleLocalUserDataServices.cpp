#include "foundation/userdata/HandleLocalUserDataServices.h"

#include "platform/engine/PlayerPrefs.h"

namespace foundation {

HandleLocalUserDataServices::HandleLocalUserDataServices(std::shared_ptr<ILogService> logService)
    : BaseHandleUserDataServices(std::move(logService)) {}

platform::Task<> HandleLocalUserDataServices::SaveJsons(std::vector<std::pair<std::string, std::string>> values) {
    try {
        for (const auto& [key, json] : values) platform::PlayerPrefs::SetString(key, json);
        platform::PlayerPrefs::Save();
        return platform::CompletedTask();
    } catch (...) {
        return platform::Task<>::FromException(std::current_exception());
    }
}

platform::Task<std::vector<std::string>> HandleLocalUserDataServices::LoadJsons(std::vector<std::string> keys) {
    std::vector<std::string> texts;
    texts.reserve(keys.size());
    for (const auto& key : keys) texts.push_back(platform::PlayerPrefs::GetString(key));
    return platform::FromResult(std::move(texts));
}

} // namespace foundation
