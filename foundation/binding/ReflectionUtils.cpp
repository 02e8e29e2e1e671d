/*
 * Answers questions about registered types and copies fields between objects through the accessors
 * their type records carry. Module tests compare the text before the first "::" of a full name.
 * The listings return pointers to existing type and field records, not copies of them.
 */
#include "foundation/binding/ReflectionUtils.h"

namespace foundation {

std::string ReflectionUtils::ModuleOf(const platform::TypeInfo& type) {
    auto cut = type.fullName.find("::");
    // "foundation::PlinthConfig" gives "foundation"; a name without "::" gives an empty module.
    return cut == std::string::npos ? std::string() : type.fullName.substr(0, cut);
}

std::vector<const platform::TypeInfo*> ReflectionUtils::GetTypesSafely(std::string_view module) {
    std::vector<const platform::TypeInfo*> out;
    for (auto* t : platform::TypeRegistry::Instance().All())
        if (ModuleOf(*t) == module) out.push_back(t);
    return out;
}

Sequence<const platform::TypeInfo*> ReflectionUtils::GetAllDerivedTypes(std::type_index type, bool sameAssembly) {
    // Both arguments are captured by value because the body runs during enumeration, after this
    // call has returned.
    return Sequence<const platform::TypeInfo*>::FromGenerator([type, sameAssembly]() -> Generator<const platform::TypeInfo*> {
        auto& registry = platform::TypeRegistry::Instance();
        std::string module;
        if (sameAssembly) {
            auto* self = registry.Find(type);
            // An unregistered type has no module to compare with, so the sequence is empty.
            if (!self) co_return;
            module = ModuleOf(*self);
        }
        auto found = registry.ConcreteTypesAssignableTo(type);
        for (const platform::TypeInfo* t : found) {
            if (sameAssembly && ModuleOf(*t) != module) continue;
            co_yield t;
        }
    });
}

void ReflectionUtils::CopyTo(const platform::TypeInfo* fromType, const void* from, const platform::TypeInfo* toType,
                             void* to) {
    if (!from || !to) throw NullReferenceException();
    if (!fromType || !toType) throw ArgumentException("Type is not registered");
    for (auto& source : fromType->instanceFields) {
        for (auto& target : toType->instanceFields) {
            // A target field that has no assign function is passed over, and the search goes on to
            // later fields of the same name and type.
            if (target.name != source.name || target.type != source.type || !target.assign) continue;
            target.assign(target.address(to), source.address(const_cast<void*>(from)));
            break;
        }
    }
}

std::vector<const platform::FieldInfo*> ReflectionUtils::GetRecursiveFields(const platform::TypeInfo& type,
                                                                            FieldFilter filter) {
    std::vector<const platform::FieldInfo*> out;
    for (const platform::TypeInfo* t = &type; t; t = t->base)
        for (auto& f : t->instanceFields) {
            // If B inherits a private x from A, B's copy is skipped here and x is listed once,
            // when the walk reaches A.
            if (f.isInherited && f.isPrivate) continue;  // only its declaring class sees it
            if (HasFlag(filter, f.isPublic ? FieldFilter::Public : FieldFilter::NonPublic)) out.push_back(&f);
        }
    return out;
}

} // namespace foundation
