// Plain numeric vectors of the maths library (no engine meaning), as outside code hands them over.
#pragma once

#include <boost/describe.hpp>

namespace foundation::numerics {

struct Vector2 {
    float X = 0;
    float Y = 0;
};
BOOST_DESCRIBE_STRUCT(Vector2, (), (X, Y))

struct Vector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;
};
BOOST_DESCRIBE_STRUCT(Vector3, (), (X, Y, Z))

} // namespace foundation::numerics
