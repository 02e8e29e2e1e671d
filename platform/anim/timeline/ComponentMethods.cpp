/*
 * Holds one entry per component class and links classes to their bases by type, so that a
 * component's methods can be gathered up its chain. An entry is made at first registration and
 * added to by later ones; typeid(void) marks a class without a known base.
 */
#include "platform/anim/timeline/ComponentMethods.h"

namespace platform::timeline {

ComponentMethods& ComponentMethods::Instance() {
    static ComponentMethods instance;
    return instance;
}

ComponentTypeMethods& ComponentMethods::Entry(std::type_index type, std::string fullName, std::type_index baseType) {
    auto& slot = types_[type];
    if (!slot) {
        slot = std::make_unique<ComponentTypeMethods>();
        slot->type = type;
        slot->fullName = std::move(fullName);
    }
    // Registering again without a base keeps the one already known.
    if (baseType != typeid(void)) slot->baseType = baseType;
    return *slot;
}

const ComponentTypeMethods* ComponentMethods::Find(std::type_index type) const {
    auto it = types_.find(type);
    return it == types_.end() ? nullptr : it->second.get();
}

std::string ComponentMethods::BaseFullName(const ComponentTypeMethods& entry) const {
    if (entry.baseType == typeid(void)) return {};
    auto* base = Find(entry.baseType);
    return base ? base->fullName : std::string();
}

// An override registered in both classes appears twice, the derived one first. The pointers lead
// into the entries' vectors, so registering more methods can invalidate them.
std::vector<const ComponentMethod*> ComponentMethods::MethodsOf(const Component& component) const {
    std::vector<const ComponentMethod*> out;
    // A chain of bases is short; the bound guards against a class registered as its own ancestor.
    const ComponentTypeMethods* entry = Of(component);
    for (int depth = 0; entry && depth < 64; ++depth) {
        for (auto& m : entry->methods) out.push_back(&m);
        // A base that registered nothing ends the walk, even if a class above it did register.
        entry = entry->baseType == typeid(void) ? nullptr : Find(entry->baseType);
    }
    return out;
}

} // namespace platform::timeline
