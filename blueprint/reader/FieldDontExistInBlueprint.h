// Raised when a record's member has no column in the table (or its cell is split short).
#pragma once

#include <stdexcept>
#include <string>

namespace blueprint {

class FieldDontExistInBlueprint : public std::runtime_error {
public:
    explicit FieldDontExistInBlueprint(const std::string& message) : std::runtime_error(message) {}
};

} // namespace blueprint
