// A bad argument outside its valid range, carrying the parameter's name and the value passed.
#pragma once

#include <stdexcept>
#include <string>

namespace foundation {

class ArgumentOutOfRangeException : public std::out_of_range {
public:
    ArgumentOutOfRangeException(std::string paramName, std::string actualValue)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" + paramName +
                            "') Actual value was " + actualValue + "."),
          paramName_(std::move(paramName)),
          actualValue_(std::move(actualValue)) {}

    const std::string& ParamName() const { return paramName_; }
    const std::string& ActualValue() const { return actualValue_; }

private:
    std::string paramName_;
    std::string actualValue_;
};

} // namespace foundation
