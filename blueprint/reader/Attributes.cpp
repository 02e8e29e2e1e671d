/*
 * Makes the converter that a record type's mark carries. Both public constructors end in the same
 * checks, so an unusable class is refused when the mark is made and not at the first row.
 */
#include "blueprint/reader/Attributes.h"

#include "blueprint/converters/ConversionErrors.h"

namespace blueprint {

CustomTypeConverterAttribute::CustomTypeConverterAttribute(const platform::TypeInfo& converterType)
    : CustomTypeConverterAttribute(converterType, {}) {}

CustomTypeConverterAttribute::CustomTypeConverterAttribute(const platform::TypeInfo& converterType,
                                                           const std::vector<Object>& arguments) {
    // Checked before the factory runs, so no object of a wrong class is ever made.
    if (!converterType.IsAssignableTo(typeid(ICustomTypeConverter))) NotAConverter(converterType.fullName);
    if (!arguments.empty() || !converterType.factory)
        throw ArgumentError("Constructor on type '" + converterType.fullName + "' not found.");
    typeConverter_ = converterType.Cast<ICustomTypeConverter>(converterType.factory());
}

void CustomTypeConverterAttribute::NotAConverter(const std::string& fullName) {
    throw ArgumentError("Type '" + fullName + "' does not implement ITypeConverter");
}

} // namespace blueprint
