// Names the route of an HTTP request definition, on the class that defines the request.
#pragma once

#include <string>
#include <utility>

#include "platform/core/TypeRegistry.h"

namespace foundation {

class HttpRequestDefinitionAttribute : public platform::Attribute {
public:
    explicit HttpRequestDefinitionAttribute(std::string route) : route_(std::move(route)) {}

    const std::string& Route() const { return route_; }
    void SetRoute(std::string route) { route_ = std::move(route); }

private:
    std::string route_;
};

} // namespace foundation
