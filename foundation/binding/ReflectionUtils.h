// Type discovery over the type registry, and a field-by-field copy between two objects.
// Discovery order is registration order, which stands for module and declaration order; a
// class's module is the layer its namespace names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace foundation {

// Which instance fields a field listing takes, by access.
enum class FieldFilter : unsigned {
    Public = 1u << 0,
    NonPublic = 1u << 1,
    Default = Public | NonPublic,
};
constexpr FieldFilter operator|(FieldFilter a, FieldFilter b) {
    return static_cast<FieldFilter>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(FieldFilter value, FieldFilter flag) {
    return (static_cast<unsigned>(value) & static_cast<unsigned>(flag)) != 0;
}

class ReflectionUtils {
public:
    // Every registered concrete class assignable to `type` (or only those of its module), evaluated
    // afresh on each enumeration.
    static Sequence<const platform::TypeInfo*> GetAllDerivedTypes(std::type_index type, bool sameAssembly = false);
    template <class T>
    static Sequence<const platform::TypeInfo*> GetAllDerivedTypes(bool sameAssembly = false) {
        return GetAllDerivedTypes(typeid(T), sameAssembly);
    }
    // The concrete classes of the type's own module.
    template <class T>
    [[deprecated("Use GetAllDerivedTypes instead")]] static Sequence<const platform::TypeInfo*> GetAllDriveType() {
        return GetAllDerivedTypes(typeid(T), true);
    }
    [[deprecated("Use GetAllDerivedTypes instead")]] static Sequence<const platform::TypeInfo*> GetAllDriveType(
        std::type_index type) {
        return GetAllDerivedTypes(type, true);
    }

    // Copies every field of `from` into the first field of `to` with the same name and type.
    static void CopyTo(const platform::TypeInfo* fromType, const void* from, const platform::TypeInfo* toType, void* to);
    // Objects of registered polymorphic classes, found by their run-time class.
    template <class F, class T>
    static void CopyTo(const std::shared_ptr<F>& from, const std::shared_ptr<T>& to) {
        if (!from || !to) throw NullReferenceException();
        auto& registry = platform::TypeRegistry::Instance();
        CopyTo(registry.Find(typeid(*from)), dynamic_cast<const void*>(from.get()), registry.Find(typeid(*to)),
               dynamic_cast<void*>(to.get()));
    }

    // The type's instance fields that pass the filter, then the same listing for its base, up the
    // chain: a field a base declares appears for it and again for each class below it.
    static std::vector<const platform::FieldInfo*> GetRecursiveFields(const platform::TypeInfo& type,
                                                                      FieldFilter filter = FieldFilter::Default);

    // Every registered class of one module (the layer named by the first part of its namespace).
    static std::vector<const platform::TypeInfo*> GetTypesSafely(std::string_view module);
    static std::string ModuleOf(const platform::TypeInfo& type);
};

} // namespace foundation
