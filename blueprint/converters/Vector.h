// The engine's 2D and 3D vectors of 32-bit floats as table cells see them. IsEngineVector tells
// the converters which types are vectors, so the engine's own types can take these places.
#pragma once

#include <type_traits>

#include "platform/core/Json.h"

namespace blueprint {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};
BOOST_DESCRIBE_STRUCT(Vector2, (), (x, y))

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};
BOOST_DESCRIBE_STRUCT(Vector3, (), (x, y, z))

// 2 or 3 for a vector type, 0 otherwise. A vector type has float members x, y (and z).
template <class T>
struct IsEngineVector : std::integral_constant<int, 0> {};
template <>
struct IsEngineVector<Vector2> : std::integral_constant<int, 2> {};
template <>
struct IsEngineVector<Vector3> : std::integral_constant<int, 3> {};

} // namespace blueprint
