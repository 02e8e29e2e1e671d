// Chooses and keeps the cell converter of each type. One process-wide instance serves every table
// read; it is safe to use from several threads (one re-entrant lock around the map).
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "blueprint/converters/ITypeConverter.h"
#include "blueprint/converters/TypeOf.h"

namespace blueprint {

class TypeConverterCache {
public:
    // Sets the process locale to the classic one and registers the default converters.
    TypeConverterCache();

    // The instance every table read uses, made on first use.
    static TypeConverterCache& ProcessWide();

    // Maps `type` to the converter, replacing an earlier one.
    void AddConverter(Type type, std::shared_ptr<ITypeConverter> typeConverter);
    template <class T>
    void AddConverter(std::shared_ptr<ITypeConverter> typeConverter) {
        AddConverter(TypeOf<T>(), std::move(typeConverter));
    }
    void RemoveConverter(Type type);
    template <class T>
    void RemoveConverter() {
        RemoveConverter(TypeOf<T>());
    }
    std::shared_ptr<ITypeConverter> GetConverter(Type type);
    template <class T>
    std::shared_ptr<ITypeConverter> GetConverter() {
        return GetConverter(TypeOf<T>());
    }

private:
    void CreateDefaultConverters();

    std::recursive_mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<ITypeConverter>> typeConverters;
};

} // namespace blueprint
