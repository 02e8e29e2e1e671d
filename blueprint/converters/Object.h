// Object: a converted cell value of any type, or none (empty). Values are boxed as their exact
// type, except that an optional is boxed as its value or as none.
#pragma once

#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/TypeName.h"

namespace blueprint {

using Object = std::any;

namespace detail {
template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {};

std::string DemangledName(const std::type_info& type);
std::string DemangledName(const char* mangledName);
[[noreturn]] void ThrowCannotConvert(const std::type_info& from, std::string_view to);
} // namespace detail

template <class T>
Object Box(const T& value) {
    if constexpr (detail::IsStdOptional<T>::value) {
        return value ? Object(*value) : Object();
    } else if constexpr (std::is_copy_constructible_v<T>) {
        return Object(value);
    } else {
        throw std::logic_error("A value of type " + std::string(platform::QualifiedTypeName<T>()) + " cannot be copied");
    }
}

// The value as T; none gives T's default. Any other type fails.
template <class T>
T Unbox(const Object& value) {
    if (!value.has_value()) return T{};
    if (auto p = std::any_cast<T>(&value)) return *p;
    if constexpr (detail::IsStdOptional<T>::value) {
        if (auto p = std::any_cast<typename T::value_type>(&value)) return T(*p);
    }
    detail::ThrowCannotConvert(value.type(), platform::QualifiedTypeName<T>());
}

template <class T>
T Unbox(Object&& value) {
    if (!value.has_value()) return T{};
    if (auto p = std::any_cast<T>(&value)) return std::move(*p);
    if constexpr (detail::IsStdOptional<T>::value) {
        if (auto p = std::any_cast<typename T::value_type>(&value)) return T(std::move(*p));
    }
    detail::ThrowCannotConvert(value.type(), platform::QualifiedTypeName<T>());
}

} // namespace blueprint
