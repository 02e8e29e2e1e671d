// The contract of screen and popup views: a layout rectangle, readiness, open and close with
// their transitions, hide and show without one, self-destruction and three view events.
#pragma once

#include "platform/async/Task.h"
#include "platform/engine/Event.h"
#include "platform/ui/RectTransform.h"
#include "ui/presenters/ScreenContracts.h"

namespace ui {

class IScreenView : public IUIView {
public:
    virtual platform::Ref<platform::ui::RectTransform> ViewRect() const = 0;
    virtual bool IsReadyToUse() const = 0;
    virtual platform::Task<> Open() = 0;
    virtual platform::Task<> Close() = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void DestroySelf() = 0;
    virtual platform::Event<>& ViewDidClose() = 0;
    virtual platform::Event<>& ViewDidOpen() = 0;
    virtual platform::Event<>& ViewDidDestroy() = 0;
};

} // namespace ui
