/*
 * Takes pictures of the scene with a second camera that copies the main camera's z position,
 * rotation and scale but is centred on a point the caller chooses. The texture captures differ
 * only in how they find that point; both end in CaptureAt, which poses the camera, renders once
 * and reads the pixels back. CaptureToFile adds PNG encoding and a write that replaces the target
 * by a rename. The camera is made in Start and shared by the captures, so a culling mask set once
 * holds for later ones.
 */
#include "features/components/FeatureScreenCaptureService.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "features/extension/FeatureExtension.h"
#include "platform/engine/ImageEncoder.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Transform.h"

namespace features {
namespace {

constexpr int DepthBits = 24;

// Written beside the target and moved onto it once complete, so a failed write never leaves a
// broken picture where an earlier one was.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // In the same directory as the target, so the rename at the end need not cross file systems.
    std::string temp = path + ".part";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) throw std::runtime_error("Could not create file '" + temp + "': " + std::generic_category().message(errno));
    // fwrite may only have buffered the bytes, and fclose flushes them, so a full disk can first
    // show up in the close; both results count.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("Could not write file '" + temp + "'");
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // A separate error code, so the clean-up does not overwrite the rename's reason, which the
        // message below reports.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error("Could not move the picture to '" + path + "': " + ec.message());
    }
}

} // namespace

void FeatureScreenCaptureService::Start() {
    auto& object = platform::GameObject::Create("CaptureCamera", &transform());
    auto camera = object.AddComponent<platform::Camera>();
    camera->SetEnabled(false);
    CaptureCamera = camera;
    cameraObj = platform::Ref<platform::GameObject>(&object);
}

void FeatureScreenCaptureService::OnDestroy() { CaptureCamera.Reset(); }

std::shared_ptr<platform::Texture2D> FeatureScreenCaptureService::CaptureToTexture(const platform::Camera& mainCam,
                                                                                   int width, int height,
                                                                                   platform::Vector2 pointerWorldPosition) {
    // The screen point is taken at the near clip plane's depth; the resulting z is dropped,
    // because CaptureAt uses the main camera's own z.
    platform::Vector3 world =
        mainCam.ScreenToWorldPoint({pointerWorldPosition.x, pointerWorldPosition.y, mainCam.nearClipPlane});
    return CaptureAt(mainCam, width, height, {world.x, world.y});
}

std::shared_ptr<platform::Texture2D> FeatureScreenCaptureService::CaptureToTextureWithWorldPos(
    const platform::Camera& mainCam, int width, int height, platform::Vector3 pointerWorldPosition) {
    return CaptureAt(mainCam, width, height, {pointerWorldPosition.x, pointerWorldPosition.y});
}

std::shared_ptr<platform::Texture2D> FeatureScreenCaptureService::CaptureToFile(const platform::Camera& mainCam,
                                                                                int width, int height,
                                                                                platform::Vector2 pointerWorldPosition,
                                                                                const std::string& path) {
    auto texture = CaptureToTexture(mainCam, width, height, pointerWorldPosition);
    WriteFile(path, platform::ImageEncoder::EncodeToPNG(*texture));
    return texture;
}

std::shared_ptr<platform::Texture2D> FeatureScreenCaptureService::CaptureAt(const platform::Camera& mainCam, int width,
                                                                            int height, platform::Vector2 worldXY) {
    platform::Camera& camera = *CaptureCamera;
    auto target = std::make_shared<platform::RenderTexture>(width, height, DepthBits);
    camera.targetTexture = target;

    const platform::Transform& main = mainCam.transform();
    camera.transform().SetPosition({worldXY.x, worldXY.y, main.position().z});
    camera.transform().SetEulerAngles(main.eulerAngles());
    camera.orthographic = true;
    // Keeps the main camera's world units per pixel: the factor comes to height / pixelHeight.
    // With a main size of 5 and 1080 pixels, a capture 540 high gets 5 * (270 / 1080) * 2 = 2.5,
    // half the view at the same scale.
    camera.orthographicSize =
        mainCam.orthographicSize * (static_cast<float>(height) * 0.5f / static_cast<float>(mainCam.pixelHeight())) * 2;

    camera.Render();
    // ReadPixels copies from the active render target, so this one must be active until the copy
    // is done.
    platform::RenderTexture::SetActive(target);
    auto texture = std::make_shared<platform::Texture2D>(width, height, platform::TextureFormat::RGB24, false);
    texture->ReadPixels(platform::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    texture->Apply();

    // The target is freed once neither the camera nor the active slot holds it.
    camera.targetTexture = nullptr;
    platform::RenderTexture::SetActive(nullptr);
    return texture;
}

void FeatureScreenCaptureService::ModifyCullingMask(const std::vector<std::string>& layers) {
    // Built from zero, so the list replaces the earlier mask instead of adding to it: layers 3 and
    // 5 give 8 | 32 = 40, and an empty list gives 0, no layer at all.
    unsigned mask = 0;
    for (const auto& name : layers) {
        int layer = platform::LayerMask::NameToLayer(name);
        if (layer < 0) {
            FeatureExtension::LogMessage(*this, "Layer '" + name + "' invalid.");
            continue;
        }
        mask |= 1u << layer;
    }
    CaptureCamera->cullingMask = static_cast<int>(mask);
}

void FeatureScreenCaptureService::ModifyCullingMask(int layer) { CaptureCamera->cullingMask = layer; }

} // namespace features
