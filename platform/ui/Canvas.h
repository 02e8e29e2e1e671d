// Canvas and CanvasGroup. A root canvas spans the screen (its world space is screen pixels, origin
// at the lower-left corner); canvases draw in sorting order, later objects over earlier ones. A
// canvas group fades its subtree and decides whether the subtree takes pointer input.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class Canvas : public platform::Cloneable<Canvas> {
public:
    int sortingOrder = 0;
    // A nested canvas with its own order; otherwise it draws with its root canvas.
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // The canvas whose order decides where this one draws.
    const Canvas& sortingCanvas() const;
    // Fits every root canvas to the screen and lays out every canvas (the engine does it each frame).
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FitToScreen();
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

// How a canvas's units follow the screen; headless, it only keeps its settings.
class CanvasScaler : public platform::Cloneable<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800, 600};
    // 0 follows the width, 1 the height.
    float matchWidthOrHeight = 0;
};

// Clips pointer input (and, on a device, drawing) of its subtree to its own rectangle.
class RectMask2D : public platform::Cloneable<RectMask2D> {};

} // namespace platform::ui
