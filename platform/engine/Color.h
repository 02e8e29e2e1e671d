// The engine's colour value: four single-precision channels, each nominally in 0..1, and the
// reading of colours written as HTML does ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name).
#pragma once

#include <optional>
#include <string_view>

#include <boost/describe.hpp>

namespace platform {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

class ColorUtility {
public:
    // "#" and 3, 4, 6 or 8 hexadecimal digits (a short digit stands for itself twice; alpha is
    // opaque when not given), or one of the engine's colour names, in any case: aqua, black,
    // blue, brown, cyan, darkblue, fuchsia, green, grey, gray, lightblue, lime, magenta, maroon,
    // navy, olive, orange, purple, red, silver, teal, white, yellow. None for anything else.
    static std::optional<Color> ParseHtmlString(std::string_view text);
    // The bool form: `color` is written only when the text is a colour.
    static bool TryParseHtmlString(std::string_view text, Color& color);
};

} // namespace platform
