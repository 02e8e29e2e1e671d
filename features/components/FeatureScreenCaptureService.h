// An off-screen capture camera placed on a scene object: when the object starts it gets a child
// "CaptureCamera" with a disabled camera, which renders only when asked. A capture frames the main
// camera's view around a point at the size asked for, renders once into a temporary render target
// and reads it back into a new RGB texture without mipmaps; the render target is freed afterwards.
// Headless nothing is drawn, so a capture holds the capture camera's background colour. Captures
// before Start or after the component is destroyed throw MissingReferenceException.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Vector.h"

namespace features {

class FeatureScreenCaptureService : public platform::Cloneable<FeatureScreenCaptureService> {
public:
    platform::Ref<platform::Camera> CaptureCamera;
    platform::Ref<platform::GameObject> cameraObj;

    // Centres the capture on the world point under the screen point `pointerWorldPosition` of
    // `mainCam`. Throws std::invalid_argument for a width or height that is not positive.
    std::shared_ptr<platform::Texture2D> CaptureToTexture(const platform::Camera& mainCam, int width, int height,
                                                          platform::Vector2 pointerWorldPosition);
    // Centres the capture on the x and y of the world point as given.
    std::shared_ptr<platform::Texture2D> CaptureToTextureWithWorldPos(const platform::Camera& mainCam, int width,
                                                                      int height,
                                                                      platform::Vector3 pointerWorldPosition);
    // CaptureToTexture, then writes the texture as a PNG file at `path`; an earlier file there is
    // replaced only by a complete one. Throws std::runtime_error when the file cannot be written.
    std::shared_ptr<platform::Texture2D> CaptureToFile(const platform::Camera& mainCam, int width, int height,
                                                       platform::Vector2 pointerWorldPosition, const std::string& path);

    // The capture camera sees the named layers only; a name of no layer is logged and skipped.
    void ModifyCullingMask(const std::vector<std::string>& layers);
    // The capture camera sees the layers of the mask.
    void ModifyCullingMask(int layer);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<platform::Texture2D> CaptureAt(const platform::Camera& mainCam, int width, int height,
                                                   platform::Vector2 worldXY);
};

} // namespace features
