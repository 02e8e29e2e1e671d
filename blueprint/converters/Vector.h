// The engine's 2D and 3D vectors of 32-bit floats as table cells see them. IsEngineVector tells
// the converters which types are vectors.
#pragma once

#include <type_traits>

#include "platform/core/Json.h"
#include "platform/engine/Vector.h"

namespace blueprint {

// The engine's own vectors.
using Vector2 = platform::Vector2;
using Vector3 = platform::Vector3;

// 2 or 3 for a vector type, 0 otherwise. A vector type has float members x, y (and z).
template <class T>
struct IsEngineVector : std::integral_constant<int, 0> {};
template <>
struct IsEngineVector<Vector2> : std::integral_constant<int, 2> {};
template <>
struct IsEngineVector<Vector3> : std::integral_constant<int, 3> {};

} // namespace blueprint
