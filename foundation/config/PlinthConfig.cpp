/*
 * Indexes the configuration entries by their run-time class, so a lookup by type finds an entry
 * only under its exact class.
 */
#include "foundation/config/PlinthConfig.h"

#include <stdexcept>
#include <typeinfo>

#include "platform/core/TypeRegistry.h"

namespace foundation {

void PlinthConfig::RefreshData() {
    if (gameConfigs.empty()) return;
    // A fresh map replaces any earlier one, so enabling the asset again does not collide with its
    // own former entries.
    typeToGameConfig.emplace();
    for (auto& entry : gameConfigs) {
        if (!entry) throw std::logic_error("Object reference not set to an instance of an object.");
        auto [it, added] = typeToGameConfig->emplace(std::type_index(typeid(*entry)), entry);
        if (!added)
        {
            auto* type = platform::TypeRegistry::Instance().Find(typeid(*entry));
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        (type ? type->fullName : std::string(typeid(*entry).name())));
        }
    }
}

} // namespace foundation
