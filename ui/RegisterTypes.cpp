#include "ui/RegisterTypes.h"

namespace ui {

void RegisterTypes(platform::TypeRegistry& registry) {
    (void)registry;
}

} // namespace ui
