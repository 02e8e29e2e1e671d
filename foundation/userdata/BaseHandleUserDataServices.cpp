#include "foundation/userdata/BaseHandleUserDataServices.h"

#include <algorithm>

#include "platform/core/Json.h"

namespace foundation {
namespace {

const platform::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

void CheckRecordType(const platform::TypeInfo* type) {
    if (!type) throw std::invalid_argument("Record type is null");
    if (!type->IsAssignableTo(typeid(ILocalData)))
        throw std::invalid_argument("Type " + type->fullName + " is not a record type: it does not implement ILocalData");
}

// Records are written as their own concrete type, so the root object never carries "$type".
std::string Serialize(const std::shared_ptr<ILocalData>& record) {
    if (!record) return "null";
    const platform::TypeInfo* exact = platform::TypeRegistry::Instance().Find(typeid(*record));
    if (!exact) throw platform::JsonError("Cannot write a record of an unregistered type");
    return platform::ToJsonText(*exact, dynamic_cast<const void*>(record.get()));
}

} // namespace

BaseHandleUserDataServices::BaseHandleUserDataServices(std::shared_ptr<ILogService> logService)
    : logService(std::move(logService)) {
    if (!this->logService) throw std::invalid_argument("logService is null");
}

std::string BaseHandleUserDataServices::KeyOf(const platform::TypeInfo* type) {
    if (!type) throw std::invalid_argument("Record type is null");
    return std::string(UserDataPrefix) + type->name;
}

void* BaseHandleUserDataServices::FindNamedMember(std::string_view name, std::type_index type) {
    if (name == "userDataCache" && type == typeid(UserDataCache)) return &userDataCache;
    return nullptr;
}

std::shared_ptr<ILocalData> BaseHandleUserDataServices::Create(const platform::TypeInfo* type) {
    if (!type->factory)
        throw std::invalid_argument("Record type " + type->fullName +
                                    " cannot be created: it is abstract or has no public parameterless constructor");
    auto record = type->Cast<ILocalData>(type->factory());
    record->Init();
    return record;
}

std::string BaseHandleUserDataServices::UnreadableKey(const std::string& key, int n) {
    std::string side = key + std::string(UnreadableSuffix);
    if (n > 0) {
        // Appended apart: "." + to_string(n) trips a false -Wrestrict in GCC 12's optimiser.
        side += '.';
        side += std::to_string(n);
    }
    return side;
}

platform::Task<> BaseHandleUserDataServices::KeepUnreadable(const std::string& key, const std::string& text) {
    for (int n = 0;; ++n) {
        std::string side = UnreadableKey(key, n);
        // Containers are filled by push_back: GCC 12 rejects braced lists inside coroutines.
        std::vector<std::string> keys;
        keys.push_back(side);
        auto kept = co_await LoadJsons(std::move(keys));
        std::string existing = kept.empty() ? std::string() : kept.front();
        // The same text kept by an earlier run that ended before the fresh record was saved.
        if (existing == text) co_return;
        if (existing.empty()) {
            std::vector<std::pair<std::string, std::string>> values;
            values.emplace_back(side, text);
            co_await SaveJsons(std::move(values));
            co_return;
        }
    }
}

platform::Task<std::shared_ptr<ILocalData>> BaseHandleUserDataServices::Resolve(const platform::TypeInfo* type,
                                                                                const std::string& key,
                                                                                const std::string& text) {
    if (auto it = userDataCache.find(key); it != userDataCache.end()) co_return it->second;

    std::shared_ptr<ILocalData> record;
    if (text.empty()) {
        record = Create(type);
        logService->LogWithColor("Loaded " + key, kGreen);
    } else {
        std::shared_ptr<void> read;
        bool readable = true;
        try {
            read = platform::FromJsonText(*type, text);
        } catch (const platform::JsonError&) {
            readable = false;
        } catch (const nlohmann::json::exception&) {
            readable = false;
        }
        if (readable && read) {
            record = type->Cast<ILocalData>(read);
            logService->LogWithColor("Loaded " + key, kGreen);
        } else {
            // Text that is no record must neither stop the other records nor be lost: it is kept
            // aside and a fresh record stands in for it.
            logService->Error("Failed to load data " + key);
            co_await KeepUnreadable(key, text);
            record = Create(type);
        }
    }
    co_return userDataCache.try_emplace(key, std::move(record)).first->second;
}

platform::Task<std::vector<std::shared_ptr<ILocalData>>> BaseHandleUserDataServices::Load(
    std::vector<const platform::TypeInfo*> types) {
    std::vector<std::string> keys;
    keys.reserve(types.size());
    for (auto* type : types) {
        CheckRecordType(type);
        keys.push_back(KeyOf(type));
    }
    auto texts = co_await LoadJsons(keys);

    std::vector<std::shared_ptr<ILocalData>> result;
    size_t count = std::min(types.size(), texts.size());
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) result.push_back(co_await Resolve(types[i], keys[i], texts[i]));
    co_return result;
}

platform::Task<std::shared_ptr<ILocalData>> BaseHandleUserDataServices::Load(const platform::TypeInfo* type) {
    std::vector<const platform::TypeInfo*> types;
    types.push_back(type);
    auto records = co_await Load(std::move(types));
    if (records.empty() || !records.front()) co_return nullptr;
    auto& record = records.front();
    const platform::TypeInfo* exact = platform::TypeRegistry::Instance().Find(typeid(*record));
    if (!exact || !exact->IsAssignableTo(*type))
        throw InvalidCastException(exact ? exact->fullName : "an unregistered type", type->fullName);
    co_return record;
}

platform::Task<> BaseHandleUserDataServices::Save(const platform::TypeInfo* type, std::shared_ptr<ILocalData> data,
                                                  bool force) {
    CheckRecordType(type);
    // A null record would be written as the text null and wipe what is stored.
    if (!data) throw std::invalid_argument("data is null");
    const platform::TypeInfo* exact = platform::TypeRegistry::Instance().Find(typeid(*data));
    if (!exact || !exact->IsAssignableTo(*type))
        throw std::invalid_argument("data is not a record of type " + type->fullName);

    std::string key = KeyOf(type);
    userDataCache.try_emplace(key, data);
    if (!force) co_return;

    std::string json = Serialize(data);
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back(key, std::move(json));
    co_await SaveJsons(std::move(values));
    logService->LogWithColor("Saved " + key, kGreen);
}

platform::Task<> BaseHandleUserDataServices::SaveAll() {
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(userDataCache.size());
    // Every cached record is serialised again: records are shared instances changed in place
    // without any notice, so only their text tells whether they changed. The store itself
    // writes nothing for a key whose text is unchanged.
    std::vector<std::string> keys;
    keys.reserve(userDataCache.size());
    for (const auto& [key, record] : userDataCache) {
        keys.push_back(key);
        values.emplace_back(key, Serialize(record));
    }
    co_await SaveJsons(std::move(values));
    // Only a write that went through is reported as saved.
    for (const auto& key : keys) logService->LogWithColor("Saved " + key, kGreen);
    logService->LogWithColor("Saved all data", kGreen);
}

} // namespace foundation
