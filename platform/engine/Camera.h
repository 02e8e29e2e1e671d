// Camera: what a scene would be seen through. Headless: it renders nothing; its depth orders
// cameras, and a camera stack (a base camera with overlays drawn over it) is the game's to keep.
// It looks along +z from its position, turned about z with its transform, and covers the whole
// screen; its projections map world points to screen pixels (origin at the lower-left corner)
// and back.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace platform {

class Camera : public Cloneable<Camera> {
public:
    float depth = 0;
    bool orthographic = false;
    // Half the height of the view in world units (orthographic).
    float orthographicSize = 5;
    // The vertical angle of view in degrees (perspective).
    float fieldOfView = 60;

    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the screen it covers.
    float aspect() const;

    // The screen point of a world point; z is the point's depth in front of the camera in world
    // units. A perspective camera cannot project a point on its own plane (depth 0): that point
    // gives the screen's centre.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at screen point (x, y) and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // World units per screen pixel at `depth` in front of the camera.
    float WorldUnitsPerPixel(float depth) const;
};

} // namespace platform
