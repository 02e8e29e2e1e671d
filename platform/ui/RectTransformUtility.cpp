/*
 * Carries a screen point onto the rectangle's plane in world space, then into its local space,
 * where the hit test is a simple range check. A failure in the first step is passed on as false,
 * with the local point left unwritten.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/engine/Transform.h"

namespace platform::ui {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
    // Rectangles turn only about z, so every rectangle's plane faces the camera.
    float planeZ = rect.transform().position().z;
    if (!camera) {
        world = {screen.x, screen.y, planeZ};
        return true;
    }
    float depth = planeZ - camera->transform().position().z;
    // Depth runs along world z: a plane at z = 5 seen from a camera at z = -10 has depth 15. Depth
    // 0 is accepted only for an orthographic camera.
    if (depth < 0 || (depth == 0 && !camera->orthographic)) return false;
    world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    world.z = planeZ;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    // The inverse transform reads the current Transform, so pending layout is applied first.
    rect.ForceUpdateLayout();
    Vector3 p = rect.transform().InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    LocalRect r = rect.rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

} // namespace platform::ui
