// The user-data store: player records by type, kept as JSON text in a key-value store and cached
// by key so that a later save of all records writes the live instances. Record types are passed
// as registered types; the templates below look them up in the type registry.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/userdata/ILocalData.h"
#include "foundation/utility/Exceptions.h"
#include "platform/async/Task.h"
#include "platform/core/TypeRegistry.h"

namespace foundation {

class IHandleUserDataServices {
public:
    virtual ~IHandleUserDataServices() = default;

    // Caches `data` under the type's key when nothing is cached there yet; writes `data` (not the
    // cached record) at once only when `force`.
    virtual platform::Task<> Save(const platform::TypeInfo* type, std::shared_ptr<ILocalData> data,
                                  bool force = false) = 0;
    // The record of `type`; fails with InvalidCastException when another type's record holds its key.
    virtual platform::Task<std::shared_ptr<ILocalData>> Load(const platform::TypeInfo* type) = 0;
    // One record per requested type, in the same order, each through the cache.
    virtual platform::Task<std::vector<std::shared_ptr<ILocalData>>> Load(
        std::vector<const platform::TypeInfo*> types) = 0;
    // Writes every cached record in one store write.
    virtual platform::Task<> SaveAll() = 0;

    template <class T>
    platform::Task<> Save(std::shared_ptr<T> data, bool force = false) {
        co_await Save(RecordType<T>(), std::move(data), force);
    }

    template <class T>
    platform::Task<std::shared_ptr<T>> Load() {
        auto record = co_await Load(RecordType<T>());
        if (!record) co_return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(record);
        // Load(type) has checked the record's registered type; this only guards the C++ cast.
        if (!typed) throw InvalidCastException("ILocalData", std::string(platform::QualifiedTypeName<T>()));
        co_return typed;
    }

protected:
    template <class T>
    static const platform::TypeInfo* RecordType() {
        auto* type = platform::TypeRegistry::Instance().Find<T>();
        if (!type)
            throw std::invalid_argument("Record type " + std::string(platform::QualifiedTypeName<T>()) +
                                        " is not registered");
        return type;
    }
};
BOOST_DESCRIBE_STRUCT(IHandleUserDataServices, (), ())

} // namespace foundation
