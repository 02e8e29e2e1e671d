// The kit's built-in message box: a title, a text, one of two button groups (by the model's type)
// and OK, OK-notice and cancel buttons running the caller's callbacks. Opened over the view
// template "UIPopupNotice" under the overlay layer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/audio/IAudioService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/views/BaseView.h"

namespace ui {

// The underlying values are fixed explicitly, so reordering the enumerators must not change their
// numbers.
enum class NotificationType : std::int32_t { Close = 0, Option = 1 };

// The presenter base keeps this object in a shared_ptr between openings, so a caller that changes
// it later changes what the next opening binds.
struct NotificationPopupModel {
    std::string Title;
    std::string Content;
    NotificationType Type = NotificationType::Close;
    // Each callback may be left unset. Calling an empty std::function throws, so test it before
    // the call.
    std::function<void()> OkAction;
    std::function<void()> OkNoticeAction;
    std::function<void()> CancelAction;
    std::function<void()> CloseAction;
};

class NotificationPopupUIView : public platform::Cloneable<NotificationPopupUIView, BaseView> {
public:
    platform::Ref<platform::ui::Text> txtTitle;
    platform::Ref<platform::ui::Text> txtContent;
    platform::Ref<platform::ui::Button> btnOk;
    platform::Ref<platform::ui::Button> btnOkNotice;
    platform::Ref<platform::ui::Button> btnCancel;
    platform::Ref<platform::GameObject> noticeObj;
    platform::Ref<platform::GameObject> closeObj;

    const platform::Ref<platform::ui::Text>& TxtTitle() const { return txtTitle; }
    const platform::Ref<platform::ui::Text>& TxtContent() const { return txtContent; }
    const platform::Ref<platform::ui::Button>& BtnOk() const { return btnOk; }
    const platform::Ref<platform::ui::Button>& BtnOkNotice() const { return btnOkNotice; }
    const platform::Ref<platform::ui::Button>& BtnCancel() const { return btnCancel; }
    const platform::Ref<platform::GameObject>& NoticeObj() const { return noticeObj; }
    const platform::Ref<platform::GameObject>& CloseObj() const { return closeObj; }
};

class NotificationPopupPresenter : public BasePopupPresenter<NotificationPopupUIView, NotificationPopupModel> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::ILogService, platform::di::Optional<foundation::IAudioService>>;
    // audioManager is an optional dependency and can be null.
    NotificationPopupPresenter(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logService,
                               std::shared_ptr<foundation::IAudioService> audioManager);

    // Runs before the status becomes Opened, and runs again when OpenView is called on a popup
    // that is already open. In that case no Dispose lies between the two calls, so listeners must
    // not pile up here.
    platform::Task<> BindData(std::shared_ptr<NotificationPopupModel> popupPopupModel) override;
    void CloseView() override;
    void OkAction();
    void OkNoticeAction();
    // Has to call the base Dispose, which records that this opening has been released. It can run
    // more than once per opening, for example on a close followed by a destroy.
    void Dispose() override;

private:
    void PlayClick();
    void RemoveListeners();

    std::shared_ptr<foundation::IAudioService> audioManager;
    // The listeners this opening added, removed again by Dispose.
    int okToken_ = 0, okNoticeToken_ = 0, cancelToken_ = 0;
    // Kept beside the tokens because a token has meaning only for the button that issued it.
    platform::Ref<platform::ui::Button> okButton_, okNoticeButton_, cancelButton_;
};

void RegisterNotificationPopupTypes(platform::TypeRegistry& registry);

} // namespace ui
