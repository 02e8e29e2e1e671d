#include "foundation/userdata/HandleLocalUserDataServices.h"

#include "platform/engine/PlayerPrefs.h"

namespace foundation {
namespace {

using platform::PlayerPrefs;

const char* KindName(PlayerPrefs::ValueKind kind) {
    switch (kind) {
    case PlayerPrefs::ValueKind::Int: return "integer";
    case PlayerPrefs::ValueKind::Float: return "real";
    case PlayerPrefs::ValueKind::Blob: return "blob";
    default: return "text";
    }
}

} // namespace

HandleLocalUserDataServices::HandleLocalUserDataServices(std::shared_ptr<ILogService> logService)
    : BaseHandleUserDataServices(std::move(logService)) {}

platform::Task<> HandleLocalUserDataServices::SaveJsons(std::vector<std::pair<std::string, std::string>> values) {
    try {
        for (const auto& [key, json] : values) PlayerPrefs::SetString(key, json);
        PlayerPrefs::Save();
        return platform::CompletedTask();
    } catch (...) {
        return platform::Task<>::FromException(std::current_exception());
    }
}

platform::Task<std::vector<std::string>> HandleLocalUserDataServices::LoadJsons(std::vector<std::string> keys) {
    try {
        std::vector<std::string> texts;
        texts.reserve(keys.size());
        bool moved = false;
        for (const auto& key : keys) {
            auto kind = PlayerPrefs::KindOf(key);
            if (kind == PlayerPrefs::ValueKind::None || kind == PlayerPrefs::ValueKind::String) {
                texts.push_back(PlayerPrefs::GetString(key));
                continue;
            }
            // A value that is no text cannot be a record, yet it must not be lost: it moves, as it
            // is stored, to the first free side key, and the key reads as holding nothing.
            std::string side;
            for (int n = 0; PlayerPrefs::HasKey(side = UnreadableKey(key, n)); ++n) {
            }
            PlayerPrefs::MoveKey(key, side);
            moved = true;
            logService->Error("Failed to load data " + key + ": the stored value is " + KindName(kind) +
                              ", not text; kept it under " + side);
            texts.emplace_back();
        }
        // The move reaches the file before a fresh record can be written over the key.
        if (moved) PlayerPrefs::Save();
        return platform::FromResult(std::move(texts));
    } catch (...) {
        return platform::Task<std::vector<std::string>>::FromException(std::current_exception());
    }
}

platform::Task<> HandleLocalUserDataServices::KeepUnreadable(const std::string& key, const std::string& text) {
    try {
        for (int n = 0;; ++n) {
            std::string side = UnreadableKey(key, n);
            auto kind = PlayerPrefs::KindOf(side);
            // The same text kept by an earlier run that ended before the fresh record was saved.
            if (kind == PlayerPrefs::ValueKind::String && PlayerPrefs::GetString(side) == text) break;
            if (kind != PlayerPrefs::ValueKind::None) continue;
            PlayerPrefs::SetString(side, text);
            PlayerPrefs::Save();
            break;
        }
        return platform::CompletedTask();
    } catch (...) {
        return platform::Task<>::FromException(std::current_exception());
    }
}

} // namespace foundation
