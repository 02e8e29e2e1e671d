/*
 * Looks up a member's marks in the process-wide type registry and raises the error for members
 * that cannot be assigned.
 */
#include "blueprint/reader/MemberInfo.h"

namespace blueprint {

namespace detail {
void ThrowCannotAssign(std::string_view memberType) {
    throw std::logic_error("Member type " + std::string(memberType) + " cannot be assigned");
}
} // namespace detail

// Null when the owner or the field is not registered, which IsDefined takes as unmarked.
const platform::AttributeList* MemberInfo::Marks() const {
    const platform::TypeInfo* owner = platform::TypeRegistry::Instance().Find(Owner);
    if (!owner) return nullptr;
    const platform::FieldInfo* field = owner->FindField(MemberName);
    return field ? &field->attributes : nullptr;
}

} // namespace blueprint
