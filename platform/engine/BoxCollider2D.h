// BoxCollider2D: a rectangular area in the plane of its object, for picking points in it or
// testing whether something lies inside. Headless: nothing collides; it only keeps its shape.
#pragma once

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace platform {

class BoxCollider2D : public Cloneable<BoxCollider2D> {
public:
    // Width and height in the object's local units, centred on `offset`.
    Vector2 size{1, 1};
    Vector2 offset{0, 0};

    // The world box it covers (flat in z), the object's scale and turn included.
    Bounds bounds() const;
};

} // namespace platform
