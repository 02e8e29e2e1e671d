// The JSON fallback: a cell read as one JSON value of the member's type, a value written as its
// JSON text. "$type" in the JSON names a registered type and is honoured only when that type is
// assignable to the member's type. Most converters derive from it and fall back to it.
#pragma once

#include "blueprint/converters/ITypeConverter.h"

namespace blueprint {

class DefaultTypeConverter : public ITypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;

protected:
    // The fallback reading, for converters whose own reading did not succeed.
    Object FallBack(CellText text, Type typeInfo) const { return DefaultTypeConverter::ConvertFromString(text, typeInfo); }
};

} // namespace blueprint
