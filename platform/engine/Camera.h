// Camera: what a scene would be seen through. Headless: it renders nothing; its depth orders
// cameras, and a camera stack (a base camera with overlays drawn over it) is the game's to keep.
#pragma once

#include "platform/engine/Component.h"

namespace platform {

class Camera : public Cloneable<Camera> {
public:
    float depth = 0;
    bool orthographic = false;
};

} // namespace platform
