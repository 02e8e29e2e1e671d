// A screen rectangle: position of its top-left corner and its size, in pixels.
#pragma once

#include <boost/describe.hpp>

namespace platform {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const Rect&) const = default;
};
BOOST_DESCRIBE_STRUCT(Rect, (), (x, y, width, height))

} // namespace platform
