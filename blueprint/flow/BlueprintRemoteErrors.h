// Failures of the remote table steps: the info request and the archive download.
#pragma once

#include <stdexcept>

namespace blueprint {

class BlueprintRequestException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace blueprint
