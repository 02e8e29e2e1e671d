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

class ReflectionUtils {
public:
    // Every registered concrete class assignable to `type` (or only those of its module), evaluated
    // afresh on each enumeration.
    static Sequence<const platform::TypeInfo*> GetAllDerivedTypes(std::type_index type, bool sameAssembly = false);
    template <class T>
    static Sequence<const platform::TypeInfo*> GetAllDerivedTypes(bool sameAssembly = false) {
        return GetAllDerivedTypes(typeid(T), sameAssembly);
    }
    // Superseded by GetAllDerivedTypes: the concrete classes of the type's own module.
    static Sequence<const platform::TypeInfo*> GetAllDriveType(std::type_index type) {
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

    // The instance fields of a type then those of its bases, up the chain.
    static std::vector<const platform::FieldInfo*> GetRecursiveFields(const platform::TypeInfo& type);

    // Every registered class of one module (the layer named by the first part of its namespace).
    static std::vector<const platform::TypeInfo*> GetTypesSafely(std::string_view module);
    static std::string ModuleOf(const platform::TypeInfo& type);
};

} // namespace foundation
