/*
 * Reads and writes date cells in one fixed format, giving no value or an empty text, not a
 * failure, for what is no usable date.
 */
#include "blueprint/converters/DateConverter.h"

namespace blueprint {

using platform::DateTime;

namespace {
// Both limits are themselves accepted; 9999-12-31 23:59:59.5 is already past the last one.
bool IsStorable(const DateTime& value) {
    static const DateTime first = *DateTime::FromParts(1753, 1, 1);
    static const DateTime last = *DateTime::FromParts(9999, 12, 31, 23, 59, 59);
    return value >= first && value <= last;
}
} // namespace

Object DateConverter::ConvertFromString(CellText text, Type) const {
    if (!text || text->empty()) return Object();
    // A text that does not match the format becomes MinValue, which lies below the 1753 limit, so
    // the range test after it also turns a failed parse into no value.
    DateTime value = DateTime::TryParseExact(*text, dateFormat, platform::DateTimeKind::Unspecified,
                                             platform::DateTimeStyles::AdjustToUniversal)
                         .value_or(DateTime::MinValue());
    return IsStorable(value) ? Object(value) : Object();
}

std::optional<std::string> DateConverter::ConvertToString(const Object& value, Type) const {
    if (!value.has_value()) return std::string();
    std::string general;
    if (auto p = std::any_cast<DateTime>(&value)) general = p->ToString();
    else if (auto s = std::any_cast<std::string>(&value)) general = *s;
    else return std::string();
    // Written through the general form, so fractions of a second and the zone are dropped.
    auto back = DateTime::TryParse(general);
    // A string value that is no date writes an empty cell.
    if (!back) return std::string();
    DateTime plain(back->Ticks() - back->Ticks() % platform::TimeSpan::TicksPerSecond);
    return plain.ToString(dateFormat);
}

} // namespace blueprint
