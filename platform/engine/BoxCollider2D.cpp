/*
 * Turns a rectangle in an object's local units into the upright world box around it: each corner
 * goes through the transform, and the lowest and highest coordinates on each axis become the box.
 */
#include "platform/engine/BoxCollider2D.h"

#include <algorithm>
#include <array>

#include "platform/engine/Transform.h"

namespace platform {

Bounds BoxCollider2D::bounds() const {
    const Transform& t = transform();
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    std::array<Vector3, 4> corners{t.TransformPoint({offset.x - hx, offset.y - hy, 0}),
                                   t.TransformPoint({offset.x - hx, offset.y + hy, 0}),
                                   t.TransformPoint({offset.x + hx, offset.y + hy, 0}),
                                   t.TransformPoint({offset.x + hx, offset.y - hy, 0})};
    // Starting from a real corner, not from zero, keeps the world origin out of a box that lies
    // away from it.
    Bounds b{corners[0], corners[0]};
    for (const Vector3& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), std::min(b.min.z, c.z)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), std::max(b.max.z, c.z)};
    }
    return b;
}

} // namespace platform
