// Small float vectors for scene placement (positions, scales, Euler angles in degrees).
#pragma once

#include <boost/describe.hpp>

namespace platform {

// Plain value types whose constexpr operators work component by component and return new values,
// leaving their operands as they were. A Vector2 turns into a Vector3 by itself with z = 0, while
// the way back has to be asked for because it drops z. The float-first products forward to the
// vector-first ones, so the scaling rule of each type stands in one place. The describe macro
// after each struct names its fields for Boost.Describe and has to be kept in step with them.
struct Vector2 {
    float x = 0;
    float y = 0;

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Exact comparison of the floats: values that differ only by rounding are unequal, and a NaN
    // component makes a vector unequal to itself.
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};
BOOST_DESCRIBE_STRUCT(Vector2, (), (x, y))

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    // Needed because the constructors below would otherwise suppress the default one; the field
    // initialisers make it zero.
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }

    constexpr explicit operator Vector2() const { return {x, y}; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) = default;

    // Component-wise product, as scales combine.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
BOOST_DESCRIBE_STRUCT(Vector3, (), (x, y, z))

} // namespace platform
