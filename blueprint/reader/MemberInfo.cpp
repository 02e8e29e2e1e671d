#include "blueprint/reader/MemberInfo.h"

namespace blueprint {

const platform::AttributeList* MemberInfo::Marks() const {
    const platform::TypeInfo* owner = platform::TypeRegistry::Instance().Find(Owner);
    if (!owner) return nullptr;
    const platform::FieldInfo* field = owner->FindField(MemberName);
    return field ? &field->attributes : nullptr;
}

} // namespace blueprint
