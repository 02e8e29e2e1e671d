// Class attributes read from an object's run-time class, and tests against an open generic base.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/utility/Exceptions.h"
#include "platform/core/TypeRegistry.h"

namespace foundation {

class AmbiguousMatchException : public std::logic_error {
public:
    AmbiguousMatchException() : std::logic_error("Multiple custom attributes of the same type found.") {}
};

class TypeExtension {
public:
    // The attribute A on the class (or an inherited one from its bases); none when there is none.
    template <class A>
    static const A* GetCustomAttribute(const platform::TypeInfo& type) {
        const A* found = nullptr;
        for (const platform::TypeInfo* t = &type; t; t = t->base) {
            for (auto& attribute : t->attributes) {
                if (auto a = dynamic_cast<const A*>(attribute.get())) {
                    if (found) throw AmbiguousMatchException();
                    found = a;
                }
            }
            if (found) return found;
        }
        return nullptr;
    }

    template <class A, class T>
    static const A* GetCustomAttribute(const std::shared_ptr<T>& instance) {
        return GetCustomAttribute<A>(instance.get());
    }
    template <class A, class T>
    static const A* GetCustomAttribute(const T* instance) {
        if (!instance) throw NullReferenceException();
        const std::type_info& runtime = [&]() -> const std::type_info& {
            if constexpr (std::is_polymorphic_v<T>) return typeid(*instance);
            else return typeid(T);
        }();
        auto* type = platform::TypeRegistry::Instance().Find(runtime);
        return type ? GetCustomAttribute<A>(*type) : nullptr;
    }

    // True when the class or one of its base classes is `genericDefinition` ("ns::Name", a template
    // compared without its arguments, or a plain class). Interfaces are never examined.
    static bool IsSubclassOfRawGeneric(const platform::TypeInfo& toCheck, std::string_view genericDefinition);
    static bool IsSubclassOfRawGeneric(const platform::TypeInfo& toCheck, const platform::TypeInfo& baseType);

    // "ns::Name<A, B>" gives "ns::Name".
    static std::string GenericDefinitionOf(std::string_view qualifiedName);
};

} // namespace foundation
