// The user-data store's whole logic over two storage operations that subclasses supply: records
// become compact JSON under "LD-" + the type's short name, and every record loaded or given is
// kept in an insertion-ordered cache by key.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/collections/OrderedMap.h"
#include "foundation/log/ILogService.h"
#include "foundation/userdata/IHandleUserDataServices.h"

namespace foundation {

class BaseHandleUserDataServices : public IHandleUserDataServices {
public:
    using UserDataCache = OrderedMap<std::string, std::shared_ptr<ILocalData>>;

    static constexpr std::string_view UserDataPrefix = "LD-";
    // A stored text that does not read back as its record is kept under key + this suffix (then
    // ".1", ".2", ... when that side key already keeps another text) before a fresh record replaces it.
    static constexpr std::string_view UnreadableSuffix = ".unreadable";

    explicit BaseHandleUserDataServices(std::shared_ptr<ILogService> logService);

    // "LD-" + the registered short name; types of the same short name share a key.
    static std::string KeyOf(const platform::TypeInfo* type);
    template <class T>
    static std::string KeyOf() { return KeyOf(RecordType<T>()); }

    using IHandleUserDataServices::Load;
    using IHandleUserDataServices::Save;
    platform::Task<> Save(const platform::TypeInfo* type, std::shared_ptr<ILocalData> data,
                          bool force = false) final;
    platform::Task<std::shared_ptr<ILocalData>> Load(const platform::TypeInfo* type) final;
    platform::Task<std::vector<std::shared_ptr<ILocalData>>> Load(std::vector<const platform::TypeInfo*> types) final;
    platform::Task<> SaveAll() final;

    // Non-public members reached by name: the feature template's user-data manager points cache
    // entries at the record instances it binds, through "userDataCache" (type UserDataCache).
    // Returns nullptr for an unknown name or a type other than the member's.
    template <class M>
    M* GetNamedMember(std::string_view name) {
        return static_cast<M*>(FindNamedMember(name, typeid(M)));
    }
    void* FindNamedMember(std::string_view name, std::type_index type);

protected:
    // Stores each (key, json) pair.
    virtual platform::Task<> SaveJsons(std::vector<std::pair<std::string, std::string>> values) = 0;
    // One text per key, in the same order; empty where nothing is stored.
    virtual platform::Task<std::vector<std::string>> LoadJsons(std::vector<std::string> keys) = 0;

    // The n-th side key for a stored value of `key` that does not read back as its record:
    // key + UnreadableSuffix, then + ".n" for n > 0.
    static std::string UnreadableKey(const std::string& key, int n);
    // Keeps `text` under the first side key that is free or already keeps that same text.
    virtual platform::Task<> KeepUnreadable(const std::string& key, const std::string& text);

    std::shared_ptr<ILogService> logService;

private:
    platform::Task<std::shared_ptr<ILocalData>> Resolve(const platform::TypeInfo* type, const std::string& key,
                                                        const std::string& text);
    std::shared_ptr<ILocalData> Create(const platform::TypeInfo* type);

    UserDataCache userDataCache;
};
BOOST_DESCRIBE_STRUCT(BaseHandleUserDataServices, (IHandleUserDataServices), ())

} // namespace foundation
