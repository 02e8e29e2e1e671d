// A cell read as the JSON form of T and a value written as its JSON text. No type uses it unless
// a caller registers it for that type.
#pragma once

#include "blueprint/converters/DefaultTypeConverter.h"
#include "platform/core/Json.h"

namespace blueprint {

template <class T>
class JsonConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type) const override {
        return Box(platform::FromJsonText<T>(text.value_or("")));
    }
    std::optional<std::string> ConvertToString(const Object& value, Type) const override {
        return platform::ToJsonText(Unbox<T>(value));
    }
};

} // namespace blueprint
