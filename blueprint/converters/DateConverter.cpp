#include "blueprint/converters/DateConverter.h"

namespace blueprint {

namespace {
bool IsStorable(const DateTime& value) {
    static const DateTime first = *DateTime::FromParts(1753, 1, 1);
    static const DateTime last = *DateTime::FromParts(9999, 12, 31, 23, 59, 59);
    return value >= first && value <= last;
}
} // namespace

std::optional<DateTime> DateConverter::ParseExact(std::string_view text) const {
    // The round-trip form is the one format tables use; other formats match nothing.
    if (dateFormat == "o" || dateFormat == "O") return DateTime::ParseRoundTrip(text);
    return std::nullopt;
}

Object DateConverter::ConvertFromString(CellText text, Type) const {
    if (!text || text->empty()) return Object();
    DateTime value = ParseExact(*text).value_or(DateTime::MinValue());
    return IsStorable(value) ? Object(value) : Object();
}

std::optional<std::string> DateConverter::ConvertToString(const Object& value, Type) const {
    if (!value.has_value()) return std::string();
    std::string general;
    if (auto p = std::any_cast<DateTime>(&value)) general = p->ToGeneralString();
    else if (auto s = std::any_cast<std::string>(&value)) general = *s;
    else return std::string();
    // Written through the general form, so fractions of a second and the zone are dropped.
    auto back = DateTime::ParseLenient(general);
    if (!back) return std::string();
    DateTime plain(back->ticks - back->ticks % DateTime::TicksPerSecond);
    if (dateFormat == "o" || dateFormat == "O") return plain.ToRoundTripString();
    return plain.ToGeneralString();
}

} // namespace blueprint
