/*
 * Reads a cell as JSON through the type's fromJson function and writes a value through its toJson.
 * Blank text and JSON null both mean no value, which value types refuse. Reading problems end in
 * one error that quotes the text and the type.
 */
#include "blueprint/converters/DefaultTypeConverter.h"

#include <stdexcept>

#include "blueprint/converters/NumberText.h"
#include "platform/core/Json.h"

namespace blueprint {

namespace {
[[noreturn]] void CannotConvert(CellText text, Type typeInfo) {
    throw std::runtime_error("The conversion cannot be performed.\n    Text: '" + std::string(text.value_or("")) +
                             "'\n    MemberType: " + (typeInfo ? typeInfo.FullName() : std::string()) + "\n");
}
} // namespace

Object DefaultTypeConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (!text || !typeInfo) CannotConvert(text, typeInfo);
    if (IsAllWhiteSpace(*text)) {
        if (typeInfo.IsValueType()) CannotConvert(text, typeInfo);
        return Object();
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value, tested next.
    platform::Json j = platform::Json::parse(*text, nullptr, false);
    if (j.is_discarded()) CannotConvert(text, typeInfo);
    if (j.is_null()) {
        if (typeInfo.IsValueType()) CannotConvert(text, typeInfo);
        return Object();
    }
    if (!typeInfo->fromJson) CannotConvert(text, typeInfo);
    try {
        // Whatever standard exception fromJson throws is replaced by the common runtime_error, so
        // an out_of_range from inside it does not reach the caller as one.
        return typeInfo->fromJson(j);
    } catch (const std::exception&) {
        CannotConvert(text, typeInfo);
    }
}

std::optional<std::string> DefaultTypeConverter::ConvertToString(const Object& value, Type typeInfo) const {
    // No value is written as empty text, which reads back as no value for types that are not value
    // types.
    if (!value.has_value()) return std::string();
    if (!typeInfo || !typeInfo->toJson)
        throw std::runtime_error("Type " + (typeInfo ? typeInfo.FullName() : std::string("?")) + " has no JSON form");
    platform::Json j;
    typeInfo->toJson(value, j);
    return j.dump();
}

} // namespace blueprint
