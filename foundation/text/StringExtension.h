// Text forms of names and values: the snake_case names that analytics sends to its trackers, and
// the plain JSON text of any value.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace foundation {

class StringExtension {
public:
    // Every upper-case letter but the first character gets a "_" before it, then the whole text is
    // lower-cased by the invariant rules: "ABTest" gives "a_b_test", "Level2Start" "level2_start".
    // Works on UTF-8; bytes that are not valid UTF-8 are kept as they are.
    static std::string ToSnakeCase(std::string_view str);

    // Compact JSON of the value's public members.
    template <class T>
    static std::string ToJson(const T& obj) {
        return platform::ToPlainJsonText(obj);
    }
};

} // namespace foundation
