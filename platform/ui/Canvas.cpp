#include "platform/ui/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Layout.h"

namespace platform::ui {

bool Canvas::isRootCanvas() const {
    Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>(true);
}

const Canvas& Canvas::sortingCanvas() const {
    if (isRootCanvas() || overrideSorting) return *this;
    return *transform().parent()->gameObject().GetComponentInParent<Canvas>(true)->sortingCanvas().GetComponent<Canvas>();
}

void Canvas::FitToScreen() {
    if (!isRootCanvas()) return;
    auto rt = EnsureRect(gameObject());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    transform().SetLocalScale(Vector3::one());
    transform().SetPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
}

void Canvas::Awake() { FitToScreen(); }
void Canvas::Update() { FitToScreen(); }
void Canvas::LateUpdate() {
    if (!isRootCanvas()) return;
    LayoutRebuilder::RunPass();
    if (auto rt = GetComponent<RectTransform>()) rt->LayoutSubtree();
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
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return state;
}

} // namespace platform::ui
