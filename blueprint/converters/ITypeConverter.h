// The contract of a cell converter: a cell's text to a value of a member's type and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "blueprint/converters/Object.h"
#include "blueprint/converters/Type.h"

namespace blueprint {

// A cell's text, or none when the caller has no text.
using CellText = std::optional<std::string_view>;

class ITypeConverter {
public:
    virtual ~ITypeConverter() = default;
    // The value, or none.
    virtual Object ConvertFromString(CellText text, Type typeInfo) const = 0;
    // The text, or none where a converter says so.
    virtual std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const = 0;
};

} // namespace blueprint
