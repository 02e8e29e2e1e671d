/*
 * Runs a view's life from waking hidden to open, closed and destroyed. Awake fills in missing
 * references and hides the view, then runs the subclass hook before the view counts as ready. Open
 * and Close await the transition and raise their event last, so listeners find the alpha already
 * set.
 */
#include "ui/views/BaseView.h"

#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"

namespace ui {

BaseView::BaseView(const BaseView& other)
    : Cloneable<BaseView>(other), IScreenView(other), viewRoot(other.viewRoot), screenTransition(other.screenTransition) {}

void BaseView::Awake() {
    if (!ViewRoot()) {
        auto group = GetComponent<platform::ui::CanvasGroup>();
        // The fade group comes with the view.
        if (!group) group = gameObject().AddComponent<platform::ui::CanvasGroup>();
        // Stored through the virtual setter, so a subclass that keeps the group elsewhere still
        // receives it.
        SetViewRoot(group);
    }
    if (!screenTransition) screenTransition = GetComponent<UIScreenTransition>();
    if (!screenTransition) platform::Console::Error("Can not find UIScreenTransition component in " + name() + " screen");
    viewRect_ = platform::ui::EnsureRect(gameObject());
    UpdateAlpha(0);
    OnViewAwake();
    isReadyToUse_ = true;
}

void BaseView::Start() { OnViewStart(); }

void BaseView::OnDestroy() {
    OnViewDestroy();
    viewDidDestroy_.Invoke();
}

void BaseView::UpdateAlpha(float value) {
    auto group = ViewRoot();
    if (!group) return;
    group->alpha = value;
    group->blocksRaycasts = value >= 1.0f;
    group->interactable = value >= 1.0f;
}

platform::Task<> BaseView::Open() {
    // The view may be destroyed while the transition is awaited, so this reference is tested
    // before members are used again.
    platform::Ref<BaseView> self(this);
    UpdateAlpha(1);
    // Without a transition component the view opens at once.
    if (screenTransition) co_await screenTransition->PlayAnim(screenTransition->IntroAnimation());
    if (!self) co_return;
    platform::Console::Info("open screen view " + name());
    viewDidOpen_.Invoke();
}

platform::Task<> BaseView::Close() {
    platform::Ref<BaseView> self(this);
    if (screenTransition) co_await screenTransition->PlayAnim(screenTransition->OutroAnimation());
    if (!self) co_return;
    platform::Console::Info("Close screen view " + name());
    // Hiding waits for the outro, which would otherwise play unseen.
    UpdateAlpha(0);
    viewDidClose_.Invoke();
}

void BaseView::DestroySelf() { platform::Destroy(gameObject()); }

} // namespace ui
