/*
 * Turns the raw bytes of a text into UTF-8. DecodeText compares the leading bytes with the known
 * byte-order marks and hands UTF-16 and UTF-32 input to a converter, which skips the mark,
 * assembles code units in the given byte order and appends each character through Utf8Append.
 * Input without a mark is returned as it came, with no check that it is valid UTF-8.
 */
#include "platform/core/TextDecoding.h"

#include <algorithm>
#include <initializer_list>

#include "platform/core/Utf8.h"

namespace platform {
namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed, which would spoil
// the shifts and ORs.
unsigned char At(const std::string& b, size_t i) { return static_cast<unsigned char>(b[i]); }

// Units that do not form a character (an odd trailing byte, a lone surrogate) become U+FFFD.
std::string FromUtf16(const std::string& b, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> char32_t {
        return bigEndian ? (char32_t{At(b, i)} << 8) | At(b, i + 1) : (char32_t{At(b, i + 1)} << 8) | At(b, i);
    };
    size_t i = 2;
    for (; i + 1 < b.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of 2 then skips the low half.
                Utf8Append(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        Utf8Append(u, out);  // a lone surrogate turns into U+FFFD there
    }
    if (i < b.size()) Utf8Append(0xFFFD, out);
    return out;
}

std::string FromUtf32(const std::string& b, bool bigEndian) {
    std::string out;
    size_t i = 4;
    for (; i + 3 < b.size(); i += 4) {
        char32_t c = bigEndian ? (char32_t{At(b, i)} << 24) | (char32_t{At(b, i + 1)} << 16) | (char32_t{At(b, i + 2)} << 8) |
                                     At(b, i + 3)
                               : (char32_t{At(b, i + 3)} << 24) | (char32_t{At(b, i + 2)} << 16) |
                                     (char32_t{At(b, i + 1)} << 8) | At(b, i);
        Utf8Append(c, out);
    }
    // One to three leftover bytes yield a single replacement character.
    if (i < b.size()) Utf8Append(0xFFFD, out);
    return out;
}

} // namespace

std::string DecodeText(std::string bytes) {
    auto starts = [&](std::initializer_list<unsigned char> mark) {
        return bytes.size() >= mark.size() &&
               std::equal(mark.begin(), mark.end(), bytes.begin(), [](unsigned char m, char c) {
                   return m == static_cast<unsigned char>(c);
               });
    };
    if (starts({0xEF, 0xBB, 0xBF})) {
        bytes.erase(0, 3);
        return bytes;
    }
    // Must be tested before the UTF-16 marks, because FF FE is also the start of this one.
    if (starts({0xFF, 0xFE, 0x00, 0x00})) return FromUtf32(bytes, false);
    if (starts({0x00, 0x00, 0xFE, 0xFF})) return FromUtf32(bytes, true);
    if (starts({0xFF, 0xFE})) return FromUtf16(bytes, false);
    if (starts({0xFE, 0xFF})) return FromUtf16(bytes, true);
    return bytes;
}

} // namespace platform
