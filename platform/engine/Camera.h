// Camera: what a scene would be seen through. Headless: it draws nothing; its depth orders
// cameras, and a camera stack (a base camera with overlays drawn over it) is the game's to keep.
// It looks along +z from its position, turned about z with its transform, and covers the whole
// screen, or its target texture when it has one; its projections map world points to screen
// pixels (origin at the lower-left corner) and back.
#pragma once

#include <memory>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/RenderTexture.h"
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
    // The distances of the near and far planes in front of the camera, in world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The layers it sees, one bit a layer (see LayerMask); every layer by default.
    int cullingMask = -1;
    // What a render leaves where nothing is drawn.
    Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};
    // Renders into this texture instead of the screen while set.
    std::shared_ptr<RenderTexture> targetTexture;

    // Renders once now, whether the camera is enabled or not: clears its target to the background
    // colour; the screen keeps nothing of a render.
    void Render();

    // The target texture's size while there is one, the screen's otherwise.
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
