// The error kinds of the utility library: each carries the fixed English text callers and tests
// look for; argument errors also carry the name of the offending parameter.
#pragma once

#include <stdexcept>
#include <string>

namespace foundation {

class InvalidOperationException : public std::logic_error {
public:
    explicit InvalidOperationException(const std::string& message) : std::logic_error(message) {}
};

class NotSupportedException : public std::logic_error {
public:
    NotSupportedException() : std::logic_error("Specified method is not supported.") {}
    explicit NotSupportedException(const std::string& message) : std::logic_error(message) {}
};

class ArgumentException : public std::logic_error {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : std::logic_error(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName)
        : ArgumentException("Value cannot be null.", std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException(std::string paramName, const std::string& message)
        : ArgumentException(message, std::move(paramName)) {}

    // The standard text, naming the parameter and the value that was passed.
    static ArgumentOutOfRangeException WithActualValue(const std::string& paramName, std::string actualValue) {
        ArgumentOutOfRangeException e(paramName, "Specified argument was out of the range of valid values. (Parameter '" +
                                                     paramName + "') Actual value was " + actualValue + ".");
        e.actualValue_ = std::move(actualValue);
        return e;
    }
    const std::string& ActualValue() const noexcept { return actualValue_; }

private:
    std::string actualValue_;
};

// Raised by fixed-length arrays (the growable lists raise ArgumentOutOfRangeException instead).
class IndexOutOfRangeException : public std::logic_error {
public:
    IndexOutOfRangeException() : std::logic_error("Index was outside the bounds of the array.") {}
};

class OverflowException : public std::logic_error {
public:
    OverflowException() : std::logic_error("Arithmetic operation resulted in an overflow.") {}
};

class InvalidCastException : public std::logic_error {
public:
    InvalidCastException() : std::logic_error("Specified cast is not valid.") {}
    InvalidCastException(const std::string& from, const std::string& to)
        : std::logic_error("Unable to cast object of type '" + from + "' to type '" + to + "'.") {}
};

class NullReferenceException : public std::logic_error {
public:
    NullReferenceException() : std::logic_error("Object reference not set to an instance of an object.") {}
};

// The growable lists' index error, shared by every operation that reads a list by position.
[[noreturn]] void ThrowListIndexOutOfRange();

} // namespace foundation
