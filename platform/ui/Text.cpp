/*
 * Estimates a label's preferred size from line and character counts, without font metrics.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <utility>

namespace platform::ui {
namespace {
// Lines and the characters (not bytes) of the longest one.
std::pair<int, int> Measure(const std::string& text) {
    // Empty text has no lines; "ab\ncde" gives 2 lines and a longest of 3.
    int lines = text.empty() ? 0 : 1, longest = 0, current = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // UTF-8 continuation bytes start with the bits 10, so skipping them counts each character
        // once.
        if ((c & 0xC0) != 0x80) longest = std::max(longest, ++current);
    }
    return {lines, longest};
}
} // namespace

float Text::preferredWidth() const {
    return static_cast<float>(Measure(text()).second) * static_cast<float>(fontSize) * AdvancePerFontSize;
}
float Text::preferredHeight() const { return static_cast<float>(Measure(text()).first) * static_cast<float>(fontSize); }

} // namespace platform::ui
