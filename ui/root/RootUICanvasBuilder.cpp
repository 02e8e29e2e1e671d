/*
 * Assembles the root in code: the canvas object first, then three child layers, and finally the
 * references that RootUICanvas hands out. The camera field is left unset for the caller.
 */
#include "ui/root/RootUICanvasBuilder.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ui {

platform::Ref<RootUICanvas> BuildRootUICanvas() {
    auto& canvasObject = platform::GameObject::Create("RootUICanvas");
    canvasObject.AddComponent<platform::ui::Canvas>();
    auto root = canvasObject.AddComponent<RootUICanvas>();
    platform::Ref<platform::Transform> layers[3];
    const char* names[3] = {"ScreenLayer", "ClosedLayer", "OverlayLayer"};
    for (int i = 0; i < 3; ++i) {
        auto& layer = platform::GameObject::Create(names[i], &canvasObject.transform());
        platform::ui::EnsureRect(layer)->StretchToParent();
        layers[i] = platform::Ref<platform::Transform>(&layer.transform());
    }
    // Parked views stay out of sight and out of reach.
    auto closedGroup = layers[1]->gameObject().AddComponent<platform::ui::CanvasGroup>();
    closedGroup->alpha = 0;
    closedGroup->blocksRaycasts = false;
    // The indices follow the order of names above, so both must change together. These assignments
    // also replace any fallback that Awake has already stored.
    root->rootUIShowTransform = layers[0];
    root->rootUIClosedTransform = layers[1];
    root->rootUIOverlayTransform = layers[2];
    return root;
}

} // namespace ui
