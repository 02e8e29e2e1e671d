// Date-times in one exact format ("o": the round-trip form, 2024-01-02T03:04:05.0000000Z).
// Only values from 1753-01-01 to 9999-12-31 23:59:59 are accepted; anything else reads as none.
#pragma once

#include <string>

#include "blueprint/converters/ITypeConverter.h"
#include "platform/core/DateTime.h"

namespace blueprint {

class DateConverter : public ITypeConverter {
public:
    explicit DateConverter(std::string dateFormat) : dateFormat(std::move(dateFormat)) {}

    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;

    const std::string dateFormat;
};

} // namespace blueprint
