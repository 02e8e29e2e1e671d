/*
 * Sizes root canvases to the screen, runs the layout and works out what canvas groups allow. Each
 * frame a root canvas fits itself in Update, then in LateUpdate runs the marked layout rebuilds
 * and lays out its subtree; nested canvases skip both steps. Parent, rectangle and scaler lookups
 * are kept in tree caches, which must be checked with Fresh() before their value is read.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Layout.h"

namespace platform::ui {

const Canvas* Canvas::ParentCanvas() const {
    if (!parentCanvas_.Fresh()) {
        Transform* parent = transform().parent();
        // The search starts at the parent so that a canvas does not find itself. A null result is
        // cached too and marks a root.
        parentCanvas_.Refill() = parent ? parent->gameObject().GetComponentInParent<Canvas>(true).Get() : nullptr;
    }
    return parentCanvas_.value();
}

RectTransform* Canvas::Rect() {
    if (!rect_.Fresh() || !rect_.value()) {
        auto rt = EnsureRect(gameObject());  // adding one changes the tree: fill the cache after
        rect_.Refill() = rt;
    }
    return rect_.value().Get();
}

bool Canvas::isRootCanvas() const { return !ParentCanvas(); }

const Canvas& Canvas::sortingCanvas() const {
    // Climbs until a root or a canvas with its own order is reached, so a plain canvas inside an
    // overriding one sorts with the latter.
    if (isRootCanvas() || overrideSorting) return *this;
    return *ParentCanvas()->sortingCanvas().GetComponent<Canvas>();
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* canvas = this;
    while (const Canvas* parent = canvas->ParentCanvas()) canvas = parent;
    return *canvas;
}

const Camera* Canvas::eventCamera() const {
    const Canvas& root = rootCanvas();
    if (root.renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    return root.worldCamera.Get();
}

void Canvas::FitToScreen() {
    if (!isRootCanvas()) return;
    RectTransform* rt = Rect();
    if (!scaler_.Fresh()) scaler_.Refill() = GetComponent<CanvasScaler>().Get();
    float factor = 1;
    if (auto* scaler = scaler_.value()) factor = scaler->ScaleFactor();
    float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    // Size times scale gives the screen's pixels: at 400 x 1000 with factor 2, the canvas is 200 x
    // 500 units, scaled by 2.
    rt->sizeDelta = {width / factor, height / factor};
    if (const Camera* camera = eventCamera()) {
        float scale = camera->WorldUnitsPerPixel(planeDistance) * factor;
        transform().SetLocalScale({scale, scale, 1});
        transform().SetEulerAngles({0, 0, camera->transform().eulerAngles().z});
        transform().SetPosition(camera->ScreenToWorldPoint({width * 0.5f, height * 0.5f, planeDistance}));
    } else {
        transform().SetLocalScale({factor, factor, 1});
        transform().SetPosition({width * 0.5f, height * 0.5f, 0});
    }
}

float CanvasScaler::ScaleFactor() const {
    float factor = 1;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        factor = scaleFactor;
        break;
    case ScaleMode::ScaleWithScreenSize: {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
        double logWidth = std::log2(Screen::width() / static_cast<double>(referenceResolution.x));
        double logHeight = std::log2(Screen::height() / static_cast<double>(referenceResolution.y));
        // Mixing logarithms makes doubling and halving cancel out. With reference 800 x 600 on a
        // 1600 x 600 screen the logs are 1 and 0, so match 0 gives 2, match 1 gives 1 and match
        // 0.5 gives about 1.41.
        factor = static_cast<float>(std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight));
        break;
    }
    case ScaleMode::ConstantPhysicalSize: {
        float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
        if (defaultSpriteDPI <= 0) return 1;
        factor = dpi / defaultSpriteDPI;
        break;
    }
    }
    // Catches zero, negative, infinite and NaN factors, since FitToScreen divides by the result.
    return std::isfinite(factor) && factor > 0 ? factor : 1;
}

void Canvas::Awake() { FitToScreen(); }
void Canvas::Update() { FitToScreen(); }
void Canvas::LateUpdate() {
    if (!isRootCanvas()) return;
    // One pass handles the marks of every canvas, so a later root canvas finds only what was
    // marked since.
    LayoutRebuilder::RunPass();
    if (!rect_.Fresh()) rect_.Refill() = GetComponent<RectTransform>();
    if (auto* rt = rect_.value().Get()) rt->LayoutSubtree();
}

void Canvas::ForceUpdateCanvases() {
    LayoutRebuilder::RunPass();
    for (auto& canvas : FindObjectsOfType<Canvas>()) {
        if (!canvas->isRootCanvas()) continue;
        canvas->FitToScreen();
        if (auto rt = canvas->GetComponent<RectTransform>()) rt->LayoutSubtree();
    }
}

GroupState GroupStateOf(const GameObject& object) {
    GroupState state;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto& group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            // The loop over this object's groups still finishes, so its other groups count before
            // the climb ends.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return state;
}

} // namespace platform::ui
