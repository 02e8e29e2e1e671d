#include "foundation/text/StringExtension.h"

#include "foundation/text/UppercaseLetters.h"
#include "platform/core/Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace foundation {
namespace {

// The invariant culture's simple case mapping is the Unicode one, which the C library's built-in
// UTF-8 locale carries. Without it only ASCII letters change.
locale_t UnicodeLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char32_t ToLower(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    locale_t l = UnicodeLocale();
    return l ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l)) : c;
}

} // namespace

std::string StringExtension::ToSnakeCase(std::string_view str) {
    std::string out;
    out.reserve(str.size() + str.size() / 4);
    for (size_t pos = 0; pos < str.size();) {
        char32_t c = 0;
        size_t len = platform::Utf8Decode(str, pos, c);
        if (len == 0) {
            out += str[pos++];
            continue;
        }
        if (pos > 0 && IsUppercaseLetter(c)) out += '_';
        platform::Utf8Append(ToLower(c), out);
        pos += len;
    }
    return out;
}

} // namespace foundation
