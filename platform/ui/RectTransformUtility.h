// Conversions between screen points and canvas rectangles. The camera is the one the canvas is
// seen through (Canvas::eventCamera); none means the canvas draws over the screen, where world
// units are screen pixels.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Vector.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class RectTransformUtility {
public:
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    // The world point where the screen point meets the rectangle's plane; false when the plane
    // lies behind the camera (or, for a perspective camera, on its own plane).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                   Vector3& world);
    // The same point in the rectangle's local space (x, y); false as above.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                   Vector2& local);
    // True when the screen point falls inside the rectangle, edges included.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
};

} // namespace platform::ui
