// Failures of the key-addressed asset system: a key with no asset behind it (or one that cannot
// give the type asked for), a handle viewed as the wrong result type, and other refused operations.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class InvalidKeyException : public std::runtime_error {
public:
    explicit InvalidKeyException(const std::string& message) : std::runtime_error(message) {}
    InvalidKeyException(const std::string& key, const std::string& typeName)
        : std::runtime_error("No asset found for the key '" + key + "' of type " + typeName + "."), key_(key) {}
    const std::string& Key() const noexcept { return key_; }

private:
    std::string key_;
};

class HandleConversionException : public std::runtime_error {
public:
    HandleConversionException(const std::string& from, const std::string& to)
        : std::runtime_error("Failed to convert a handle of " + from + " to a handle of " + to + ".") {}
};

class AssetOperationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
