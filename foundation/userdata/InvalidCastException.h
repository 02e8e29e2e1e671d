// An object met where a value of another type was required.
#pragma once

#include <stdexcept>
#include <string>

namespace foundation {

class InvalidCastException : public std::logic_error {
public:
    InvalidCastException(const std::string& from, const std::string& to)
        : std::logic_error("Unable to cast object of type '" + from + "' to type '" + to + "'.") {}
};

} // namespace foundation
