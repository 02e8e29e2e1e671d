// The engine's colour value: four single-precision channels, each nominally in 0..1.
#pragma once

#include <boost/describe.hpp>

namespace platform {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const Color&) const = default;
};
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

} // namespace platform
