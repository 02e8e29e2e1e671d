// An axis-aligned box given by its lowest and highest corners.
#pragma once

#include "platform/engine/Vector.h"

namespace platform {

struct Bounds {
    Vector3 min;
    Vector3 max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

} // namespace platform
