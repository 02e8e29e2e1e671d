// Rows of cells laid out in left-aligned columns two spaces apart, for the listings.
#pragma once

#include <string>
#include <vector>

namespace app {

// One line per row; the last column is not padded.
std::vector<std::string> FormatColumns(const std::vector<std::vector<std::string>>& rows);

} // namespace app
