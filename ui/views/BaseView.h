// BaseView: the base component of every screen and popup view. One fade group over the whole
// view (alpha and whether it takes pointer input), open and close through the view's transition,
// and the three view events. A new view is invisible and takes no input until it opens.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Canvas.h"
#include "ui/views/IScreenView.h"
#include "ui/views/UIScreenTransition.h"

namespace ui {

class BaseView : public platform::Cloneable<BaseView>, public IScreenView {
public:
    BaseView() = default;
    // A copy takes the template's references, not its listeners or state.
    BaseView(const BaseView& other);

    // Set in the template; default to the components on the view's own object.
    platform::Ref<platform::ui::CanvasGroup> viewRoot;
    platform::Ref<UIScreenTransition> screenTransition;

    virtual platform::Ref<platform::ui::CanvasGroup> ViewRoot() const { return viewRoot; }
    virtual void SetViewRoot(platform::Ref<platform::ui::CanvasGroup> value) { viewRoot = std::move(value); }
    const platform::Ref<UIScreenTransition>& ScreenTransition() const { return screenTransition; }

    platform::Ref<platform::ui::RectTransform> ViewRect() const final { return viewRect_; }
    bool IsReadyToUse() const final { return isReadyToUse_; }
    platform::Task<> Open() override;
    platform::Task<> Close() override;
    void Hide() final { UpdateAlpha(0); }
    void Show() final { UpdateAlpha(1); }
    void DestroySelf() final;
    platform::Event<>& ViewDidClose() final { return viewDidClose_; }
    platform::Event<>& ViewDidOpen() final { return viewDidOpen_; }
    platform::Event<>& ViewDidDestroy() final { return viewDidDestroy_; }

protected:
    virtual void OnViewAwake() {}
    virtual void OnViewStart() {}
    virtual void OnViewDestroy() {}
    // Alpha of the fade group; pointer input only at full alpha.
    void UpdateAlpha(float value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Ref<platform::ui::RectTransform> viewRect_;
    bool isReadyToUse_ = false;
    platform::Event<> viewDidClose_, viewDidOpen_, viewDidDestroy_;
};

} // namespace ui
