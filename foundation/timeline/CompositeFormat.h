// Composite format texts as labels author them ("{0}", "Score: {0:N2}", "{0,6:F1}"): each format
// item names an argument, an optional width and an optional numeric format, which is translated
// to fmt's formatting. Numbers use the invariant form ('.' decimal point, ',' groups).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

// A composite format text that can't be read, or an item that names a missing argument.
class CompositeFormatException : public std::invalid_argument {
public:
    CompositeFormatException() : std::invalid_argument("Input string was not in a correct format.") {}
    explicit CompositeFormatException(const std::string& message) : std::invalid_argument(message) {}
};

using FormatArgument = std::variant<float, double, int32_t>;

class CompositeFormat {
public:
    static std::string Format(std::string_view format, const std::vector<FormatArgument>& args);
    static std::string Format(std::string_view format, float value) { return Format(format, {FormatArgument(value)}); }
    static std::string Format(std::string_view format, int32_t value) { return Format(format, {FormatArgument(value)}); }

    // One value under one numeric format ("N2", "F0", "D3", "0.00" ...); empty gives the default form.
    static std::string FormatValue(const FormatArgument& value, std::string_view numericFormat);
};

} // namespace foundation
