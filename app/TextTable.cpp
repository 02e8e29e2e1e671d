/*
 * Lays out rows in two passes, since a cell can be padded only once the widest cell of its column
 * is known; rows may differ in length.
 */
#include "TextTable.h"

#include <algorithm>

namespace app {

std::vector<std::string> FormatColumns(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // The width is the column's maximum, so the subtraction cannot wrap below zero.
            if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace app
