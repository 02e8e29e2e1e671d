// Letter case as the kit reads texts with it (table cells, settings): the invariant one, A to Z
// only, whatever the process locale says.
#pragma once

#include <string_view>

namespace blueprint {

// Equal but for the case of the letters A to Z.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace blueprint
