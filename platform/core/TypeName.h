// Compile-time qualified names of types ("foundation::SoundSetting"), without run-time type info.
#pragma once

#include <string>
#include <string_view>

namespace platform {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
    std::string_view name = __PRETTY_FUNCTION__;
    auto start = name.find("T = ") + 4;
    auto end = name.find_first_of(";]", start);
    return name.substr(start, end - start);
}
} // namespace detail

template <class T>
constexpr std::string_view QualifiedTypeName() {
    return detail::RawTypeName<T>();
}

// The last component of a qualified name: no namespace, no enclosing type, no template arguments'
// namespaces are touched ("a::b::Outer::Inner" gives "Inner").
std::string ShortTypeName(std::string_view qualified);

} // namespace platform
