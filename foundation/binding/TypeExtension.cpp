/*
 * Tests ancestry by comparing qualified names cut at their first "<", so all instantiations of one
 * template count as the same base.
 */
#include "foundation/binding/TypeExtension.h"

namespace foundation {

std::string TypeExtension::GenericDefinitionOf(std::string_view qualifiedName) {
    auto cut = qualifiedName.find('<');
    return std::string(cut == std::string_view::npos ? qualifiedName : qualifiedName.substr(0, cut));
}

bool TypeExtension::IsSubclassOfRawGeneric(const platform::TypeInfo& toCheck, std::string_view genericDefinition) {
    auto wanted = GenericDefinitionOf(genericDefinition);
    if (GenericDefinitionOf(toCheck.fullName) == wanted) return true;
    for (auto& name : toCheck.AncestorNames()) {
        // Names that look like interfaces are skipped before the comparison, so an interface
        // definition can match only in the first test, on the class itself.
        if (platform::detail::LooksLikeInterfaceName(platform::ShortTypeName(GenericDefinitionOf(name)))) continue;
        if (GenericDefinitionOf(name) == wanted) return true;
    }
    return false;
}

bool TypeExtension::IsSubclassOfRawGeneric(const platform::TypeInfo& toCheck, const platform::TypeInfo& baseType) {
    return IsSubclassOfRawGeneric(toCheck, baseType.fullName);
}

} // namespace foundation
