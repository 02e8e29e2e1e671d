// Failure kinds raised while converting cells and reading tables. The reader tells them apart:
// an index-out-of-range failure (anything deriving from std::out_of_range) marks a missing column.
#pragma once

#include <any>
#include <map>
#include <stdexcept>
#include <string>

namespace blueprint {

// A text that does not have the form its type needs.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A position outside a row or a split cell.
class IndexOutOfRangeError : public std::out_of_range {
public:
    IndexOutOfRangeError() : std::out_of_range("Index was outside the bounds of the array.") {}
    explicit IndexOutOfRangeError(const std::string& message) : std::out_of_range(message) {}
};

// A bad argument; `Data` carries values attached to the failure by name.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    std::map<std::string, std::any> Data;
};

// A required argument that was not given.
class ArgumentNullError : public ArgumentError {
public:
    explicit ArgumentNullError(std::string paramName)
        : ArgumentError("Value cannot be null. (Parameter '" + paramName + "')"), ParamName(std::move(paramName)) {}
    std::string ParamName;
};

// A value outside the range an operation accepts (not an index into a row).
class ArgumentOutOfRangeError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

// A key added twice to a map.
class DuplicateKeyError : public ArgumentError {
public:
    explicit DuplicateKeyError(const std::string& keyText)
        : ArgumentError("An item with the same key has already been added. Key: " + keyText) {}
};

// Data that does not hold what was asked of it.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NotImplementedError : public std::logic_error {
public:
    NotImplementedError() : std::logic_error("The method or operation is not implemented.") {}
};

} // namespace blueprint
