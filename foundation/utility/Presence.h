// Absent values (empty references, empty optionals), value comparison that looks through
// references the way an object compares itself, and the text of a value for error messages.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <fmt/format.h>

namespace foundation {

// Specialised for every type whose values can be absent; plain values are always present.
template <class T>
struct AbsentTraits {
    static constexpr bool CanBeAbsent = false;
    static bool IsAbsent(const T&) { return false; }
};

template <class T>
struct AbsentTraits<T*> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(T* p) { return p == nullptr; }
};

template <class T>
struct AbsentTraits<std::shared_ptr<T>> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(const std::shared_ptr<T>& p) { return !p; }
};

template <class T, class D>
struct AbsentTraits<std::unique_ptr<T, D>> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(const std::unique_ptr<T, D>& p) { return !p; }
};

template <class T>
struct AbsentTraits<std::optional<T>> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(const std::optional<T>& o) { return !o.has_value(); }
};

template <class R, class... A>
struct AbsentTraits<std::function<R(A...)>> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(const std::function<R(A...)>& f) { return !f; }
};

template <>
struct AbsentTraits<std::nullptr_t> {
    static constexpr bool CanBeAbsent = true;
    static bool IsAbsent(std::nullptr_t) { return true; }
};

template <class T>
concept Nullable = AbsentTraits<std::remove_cvref_t<T>>::CanBeAbsent;

template <class T>
bool IsAbsent(const T& value) {
    return AbsentTraits<std::remove_cvref_t<T>>::IsAbsent(value);
}

// References and optionals whose held value is what compares and prints.
template <class T>
concept HasPointee = requires(const T& v) { *v; } && Nullable<T> && !std::is_function_v<std::remove_pointer_t<T>>;

namespace detail {
template <class T>
int OrderingToInt(T c) {
    if (c < 0) return -1;
    if (c > 0) return 1;
    return 0;
}
} // namespace detail

// Three-way comparison of two present values: negative, zero or positive. A reference or an
// optional compares its held value, as an object compares itself with another.
template <class A, class B>
int CompareValues(const A& a, const B& b) {
    if constexpr (HasPointee<A> && HasPointee<B>) {
        return CompareValues(*a, *b);
    } else if constexpr (std::three_way_comparable_with<A, B>) {
        return detail::OrderingToInt(a <=> b);
    } else {
        if (a < b) return -1;
        if (b < a) return 1;
        return 0;
    }
}

// The text of a value as error messages show it.
template <class T>
std::string ToText(const T& value) {
    if constexpr (HasPointee<T>) {
        if (IsAbsent(value)) return "";
        return ToText(*value);
    } else if constexpr (fmt::is_formattable<T>::value) {
        return fmt::format("{}", value);
    } else {
        return "?";
    }
}

} // namespace foundation
