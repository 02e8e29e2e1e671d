// Shared pieces of the dictionary extensions: what counts as a dictionary, the text form of keys
// and values, and the duplicate-key error raised when an add meets a key already present.
#pragma once

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/enumerators.hpp>

#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/collections/OrderedMap.h"

namespace foundation::dictionary_detail {

// Any map from keys to values that can be walked as (key, value) pairs and searched by key:
// std::map, std::unordered_map, foundation::OrderedMap. Pointers never qualify, which keeps the
// "dictionary or null" overloads apart from the by-reference ones.
template <class M>
concept DictionaryLike = requires(const M& m, const typename M::key_type& k) {
    typename M::key_type;
    typename M::mapped_type;
    m.begin();
    m.end();
    { m.find(k) != m.end() } -> std::convertible_to<bool>;
    { m.begin()->first } -> std::convertible_to<const typename M::key_type&>;
    { m.begin()->second } -> std::convertible_to<const typename M::mapped_type&>;
};

// Results keep the source's enumeration order and compare keys with the key type's defaults.
template <class M>
using OrderedCopy = OrderedMap<typename M::key_type, typename M::mapped_type>;

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSmartPointer : std::false_type {};
template <class T> struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D> struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

template <class T>
constexpr bool IsNullable = std::is_pointer_v<T> || IsOptional<T>::value || IsSmartPointer<T>::value ||
                            std::is_null_pointer_v<T>;

// True for an empty reference or optional; plain values are always present.
template <class T>
bool IsNull(const T& value) {
    if constexpr (std::is_null_pointer_v<T>) {
        return true;
    } else if constexpr (std::is_pointer_v<T> || IsSmartPointer<T>::value) {
        return value == nullptr;
    } else if constexpr (IsOptional<T>::value) {
        return !value.has_value();
    } else {
        (void)value;
        return false;
    }
}

// The text form of a value, or nothing for a null one. Numbers use the invariant shortest form,
// flags read "True"/"False", described enums their member name, references the text of what they
// point at.
template <class T>
std::optional<std::string> TextOf(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) return std::nullopt;
        }
        return std::string(std::string_view(value));
    } else if constexpr (IsNullable<T>) {
        if (IsNull(value)) return std::nullopt;
        if constexpr (std::is_null_pointer_v<T>) {
            return std::nullopt;
        } else {
            return TextOf(*value);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        return std::string(value ? "True" : "False");
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, res.ptr);
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (boost::describe::has_describe_enumerators<T>::value) {
            if (const char* name = boost::describe::enum_to_string(value, nullptr)) return std::string(name);
        }
        return TextOf(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (HasToString<T>) {
        return std::string(value.ToString());
    } else if constexpr (Streamable<T>) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

// Text form with null read as empty text.
template <class T>
std::string TextOrEmpty(const T& value) {
    return TextOf(value).value_or(std::string());
}

// Raised when a pair is added under a key that the dictionary already holds.
class DuplicateKeyException : public std::invalid_argument {
public:
    explicit DuplicateKeyException(const std::string& keyText);
};

// Adds (key, value) and returns the stored value; a key already present is an error and leaves
// the dictionary as it was.
template <class Map, class K, class V>
typename Map::mapped_type& AddNew(Map& dictionary, K&& key, V&& value) {
    auto [it, added] = dictionary.try_emplace(std::forward<K>(key), std::forward<V>(value));
    if (!added) throw DuplicateKeyException(TextOrEmpty(it->first));
    return it->second;
}

} // namespace foundation::dictionary_detail
