// Canvas and CanvasGroup. A root canvas spans the screen: drawn over it, its world space is
// screen pixels (origin at the lower-left corner); drawn by a camera, it stands in front of that
// camera, scaled to fill its view, so screen and canvas meet through the camera's projection.
// Its units follow its scaler. Canvases draw in sorting order, later objects over earlier ones. A
// canvas group fades its subtree and decides whether the subtree takes pointer input.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class CanvasScaler;

class Canvas : public platform::Cloneable<Canvas> {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a camera canvas; without one the canvas draws over the screen.
    Ref<Camera> worldCamera;
    // How far in front of its camera a camera canvas stands, in world units.
    float planeDistance = 100;
    int sortingOrder = 0;
    // A nested canvas with its own order; otherwise it draws with its root canvas.
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // The canvas whose order decides where this one draws.
    const Canvas& sortingCanvas() const;
    // The root canvas this one draws with (itself for a root).
    const Canvas& rootCanvas() const;
    // The camera through which screen points reach this canvas: the root's camera when it is a
    // camera canvas with a live camera, otherwise none (screen pixels are world units).
    const Camera* eventCamera() const;
    // Fits every root canvas to the screen and lays out every canvas (the engine does it each frame).
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FitToScreen();
    // The nearest canvas over this one (none for a root) and this object's rectangle and scaler,
    // found again only when an object tree changed.
    const Canvas* ParentCanvas() const;
    RectTransform* Rect();
    mutable detail::TreeCache<const Canvas*> parentCanvas_;
    detail::TreeCache<Ref<RectTransform>> rect_;
    detail::TreeCache<const CanvasScaler*> scaler_;
};

class CanvasGroup : public platform::Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// What the canvas groups over `object` (itself included) allow.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

// How a root canvas's units follow the screen: a canvas unit is ScaleFactor() screen pixels.
class CanvasScaler : public platform::Cloneable<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // Constant pixel size: pixels per canvas unit.
    float scaleFactor = 1;
    // Scale with screen size: the screen the layout was made for.
    Vector2 referenceResolution{800, 600};
    // 0 follows the width, 1 the height, in between a mix of the two (in log space).
    float matchWidthOrHeight = 0;
    // Constant physical size: the density assumed when the device reports none, and the density
    // the sprites were made for.
    float fallbackScreenDPI = 96;
    float defaultSpriteDPI = 96;

    // Pixels per canvas unit on the current screen; 1 where the settings give no sensible answer.
    float ScaleFactor() const;
};

// Clips pointer input (and, on a device, drawing) of its subtree to its own rectangle.
class RectMask2D : public platform::Cloneable<RectMask2D> {};

} // namespace platform::ui
