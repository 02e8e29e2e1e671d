/*
 * A set of static helpers for colours, random points, screen and camera geometry, logging, network
 * state and weighted choice. Most calls stand alone; the exception is the conversion from world to
 * UI position, which keeps a canvas size between calls until ResetCanvasSize clears it. Logging
 * looks up its service at every call, because the current container changes with the scene.
 */
#include "features/extension/FeatureExtension.h"

#include <cmath>

#include "foundation/binding/BindingUtils.h"
#include "platform/context/SceneContext.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace features {
namespace {

using platform::Vector2;
using platform::Vector3;

// Shared by every call of GetUIPositionFromWorldPosition: the first canvas's reference resolution.
Vector2& CanvasSize() {
    static Vector2 size;
    return size;
}

// The remainder keeps the sign of its input, hence the added turn: -30 becomes 330, and 725
// becomes 5.
float Normalised(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

} // namespace

// Text that cannot be parsed gives white, so the caller gets no sign of the failure.
platform::Color FeatureExtension::TryGetColorFromString(std::string_view text) {
    return platform::ColorUtility::ParseHtmlString(text).value_or(platform::Color::white());
}

Vector3 FeatureExtension::RandomPointInBounds(const platform::Bounds& bounds) {
    float x = platform::Random::Range(bounds.min.x, bounds.max.x);
    float y = platform::Random::Range(bounds.min.y, bounds.max.y);
    float z = platform::Random::Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}

Vector2 FeatureExtension::Random2DPointInBounds(const platform::Bounds& bounds) {
    float x = platform::Random::Range(bounds.min.x, bounds.max.x);
    float y = platform::Random::Range(bounds.min.y, bounds.max.y);
    return {x, y};
}

Vector2 FeatureExtension::GetRandomPointInUIRect(const platform::ui::RectTransform& rect,
                                                 const platform::Camera* uiCamera) {
    using Utility = platform::ui::RectTransformUtility;
    // Corner 0 is the lower left and corner 2 the upper right. The point is drawn in screen space
    // between them and then converted back to the rectangle's local space.
    auto corners = rect.GetWorldCorners();
    Vector2 lowerLeft = Utility::WorldToScreenPoint(uiCamera, corners[0]);
    Vector2 upperRight = Utility::WorldToScreenPoint(uiCamera, corners[2]);
    float x = platform::Random::Range(lowerLeft.x, upperRight.x);
    float y = platform::Random::Range(lowerLeft.y, upperRight.y);
    Vector2 local;
    if (!Utility::ScreenPointToLocalPointInRectangle(rect, {x, y}, uiCamera, local)) return {0, 0};
    return local;
}

Vector3 FeatureExtension::GetUIPositionFromWorldPosition(const platform::ui::RectTransform& rootUIShow,
                                                         const platform::Camera& mainCam, platform::Camera& uiCamera,
                                                         Vector3 worldPosition) {
    // This changes the caller's UI camera for good, and must come before the projection below,
    // which depends on the camera's size.
    uiCamera.orthographicSize = mainCam.orthographicSize;
    Vector3 uiPos = uiCamera.transform().position(), mainPos = mainCam.transform().position();
    Vector2 offset{uiPos.x - mainPos.x, uiPos.y - mainPos.y};
    Vector2& canvasSize = CanvasSize();
    // A length of nearly zero means that no size has been read yet. Once read, the size serves
    // every later call, even for a root under another canvas, until ResetCanvasSize is called.
    if (canvasSize.x * canvasSize.x + canvasSize.y * canvasSize.y < 1e-10f) {
        auto scaler = rootUIShow.GetComponentInParent<platform::ui::CanvasScaler>(true);
        if (!scaler)
            throw foundation::InvalidOperationException(
                "GetUIPositionFromWorldPosition needs a CanvasScaler on the UI root or one of its parents");
        canvasSize = scaler->referenceResolution;
    }
    Vector2 screen = platform::ui::RectTransformUtility::WorldToScreenPoint(&uiCamera, worldPosition);
    Vector2 local;
    if (!platform::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rootUIShow, screen, &uiCamera, local))
        local = {0, 0};
    // The sizes were made equal above, so for an ordinary non-zero size the ratio is 1. With a
    // reference width of 1080 and cameras 0.5 apart in x, 0.5 * 108 = 54 is added to the local x.
    float ratio = mainCam.orthographicSize / uiCamera.orthographicSize;
    Vector2 result{local.x / ratio + offset.x * (canvasSize.x / 10.0f) * ratio,
                   local.y / ratio + offset.y * (canvasSize.y / 10.0f) * ratio};
    return {result.x, result.y, 0};
}

void FeatureExtension::ResetCanvasSize() { CanvasSize() = {0, 0}; }

// Turns engine angles into signed ones. Upright, an x of 330 becomes -30; upside down, 80 becomes
// 100 and 300 becomes -120. For y and z, values above 180 lose a full turn, so 270 becomes -90
// while 180 stays.
Vector3 FeatureExtension::GetRealRotationFromInSpector(const platform::Transform& transform) {
    Vector3 angles = transform.eulerAngles();
    float x = Normalised(angles.x), y = Normalised(angles.y), z = Normalised(angles.z);
    bool upright = transform.up().y >= 0;  // the dot product with the world's up direction
    if (upright) {
        if (x >= 270 && x <= 360) x -= 360;
    } else if ((x >= 270 && x <= 360) || (x >= 0 && x <= 90)) {
        x = 180 - x;
    }
    if (y > 180) y -= 360;
    if (z > 180) z -= 360;
    return {x, y, z};
}

void FeatureExtension::AutoSizeCameraOrthographicSize(platform::Camera& camera, float mapWidth, float mapHeight,
                                                      float ratioCamera) {
    // Adds 2 units to each dimension, which leaves a margin of 1 on each side of a centred map.
    float w = mapWidth + 2, h = mapHeight + 2;
    // The casts matter: 1080 / 1920 in integers would be 0. The height must not be 0.
    float screenAspect = static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height());
    // A screen at least as wide in proportion as the map is fitted by height, a narrower one by
    // width. For an 8 by 8 map and a ratioCamera of 2, a 1920 by 1080 screen gives 10 / 2 = 5, and
    // a 1080 by 1920 screen gives 5 / 0.5625, about 8.9.
    camera.orthographicSize = screenAspect >= w / h ? h / ratioCamera : (w / ratioCamera) / screenAspect;
}

namespace {
// The current scene's log service. Between scenes (the old one gone, the next not yet awake) the
// project's, which the scenes' containers hand on anyway: a log line must not stop the project
// services that write it (the ads facade logs from its tick). With no container at all the scene
// lookup's null-reference error stands.
std::shared_ptr<foundation::ILogService> CurrentLogService() {
    std::shared_ptr<platform::di::DiContainer> container;
    try {
        container = foundation::BindingUtils::GetCurrentContainer();
    } catch (const foundation::NullReferenceException&) {
        if (!platform::ProjectContext::HasContainer()) throw;
        return platform::ProjectContext::Container().Resolve<foundation::ILogService>();
    }
    // Resolved outside the try block, so a null-reference error raised while resolving is not
    // mistaken for a missing scene.
    return container->Resolve<foundation::ILogService>();
}
} // namespace

void FeatureExtension::Log(std::string_view message) { CurrentLogService()->Log(message, foundation::LogLevel::LOG); }

void FeatureExtension::LogWithColor(std::string_view message, platform::Color color) {
    CurrentLogService()->LogWithColor(message, color);
}

bool FeatureExtension::NetworkReachable() {
    // Every state other than NotReachable counts as reachable. This tells of a connection, not
    // that a given server answers.
    return platform::Application::internetReachability() != platform::NetworkReachability::NotReachable;
}

size_t FeatureExtension::PickWeighted(const std::vector<float>& weights, int defaultElementIndex) {
    float sum = 0;
    for (float w : weights) sum += w;
    platform::RandomStream stream;
    double r = stream.NextDouble();
    for (size_t i = 0; i < weights.size(); ++i) {
        // All weights zero divides by zero: no weight then beats r, and the fallback is taken.
        double normalised = sum != 0 ? weights[i] / static_cast<double>(sum) : 0.0;
        // The strict comparison keeps an entry of weight 0 from being picked, even when r is
        // exactly 0.
        if (r < normalised) return i;
        r -= normalised;
    }
    // Reached when the list is empty, when the weights sum to 0, or when rounding leaves a little
    // of r over. The default index is checked only here, so a bad one goes unnoticed while the
    // loop finds a pick; an empty list always ends in the error.
    if (defaultElementIndex < 0 || static_cast<size_t>(defaultElementIndex) >= weights.size())
        foundation::ThrowListIndexOutOfRange();
    return static_cast<size_t>(defaultElementIndex);
}

} // namespace features
