/*
 * Converts points between world space and screen pixels, and clears a target texture on request.
 * Both directions share one scale, the world units per pixel at a given depth, and one turn about
 * z, applied one way and undone the other. Sizes are read from the target texture or the screen at
 * each call, so a change of either shows at once.
 */
#include "platform/engine/Camera.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

struct Turn {
    float cs, sn;
};

// Only the z angle counts; a tilt about x or y has no effect on the projections.
Turn TurnOf(const Transform& t) {
    double rad = static_cast<double>(t.eulerAngles().z) * std::numbers::pi / 180.0;
    return {static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad))};
}

} // namespace

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

void Camera::Render() {
    if (targetTexture) targetTexture->Clear(backgroundColor);
}

float Camera::aspect() const {
    int h = pixelHeight();
    // A height of zero gives a ratio of 1 instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::WorldUnitsPerPixel(float depth) const {
    int h = pixelHeight();
    if (h <= 0) return 1.0f;
    // Dividing by 360 rather than 180 gives half the angle in radians: 60 degrees at depth 10
    // gives 10 * tan(30°), about 5.77 units from centre to edge.
    float halfHeight = orthographic
                           ? orthographicSize
                           : depth * static_cast<float>(std::tan(fieldOfView * std::numbers::pi / 360.0));
    return 2.0f * halfHeight / static_cast<float>(h);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 rel = world - t.position();
    Turn turn = TurnOf(t);
    // Into the camera's own axes: undo its turn about z.
    float vx = turn.cs * rel.x + turn.sn * rel.y;
    float vy = -turn.sn * rel.x + turn.cs * rel.y;
    float perPixel = WorldUnitsPerPixel(rel.z);
    // Also reached when orthographicSize is 0; the divisions below need a scale other than zero.
    if (perPixel == 0) return {pixelWidth() * 0.5f, pixelHeight() * 0.5f, rel.z};
    return {pixelWidth() * 0.5f + vx / perPixel, pixelHeight() * 0.5f + vy / perPixel, rel.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform& t = transform();
    float perPixel = WorldUnitsPerPixel(screen.z);
    float vx = (screen.x - pixelWidth() * 0.5f) * perPixel;
    float vy = (screen.y - pixelHeight() * 0.5f) * perPixel;
    Turn turn = TurnOf(t);
    Vector3 p = t.position();
    return {p.x + turn.cs * vx - turn.sn * vy, p.y + turn.sn * vx + turn.cs * vy, p.z + screen.z};
}

} // namespace platform
