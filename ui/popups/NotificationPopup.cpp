/*
 * Fills a notification popup from its model and turns button clicks into the model's callbacks.
 * BindData connects the buttons and keeps both the buttons and their listener tokens, which
 * RemoveListeners later uses to disconnect them. The OK handlers close the popup before they run
 * their own callback. Disposing the presenter also disconnects the buttons.
 */
#include "ui/popups/NotificationPopup.h"

#include "platform/di/Injectable.h"
#include "ui/screenflow/ScreenAttributes.h"

namespace ui {

NotificationPopupPresenter::NotificationPopupPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                                       std::shared_ptr<foundation::ILogService> logService,
                                                       std::shared_ptr<foundation::IAudioService> audioManager_)
    : BasePopupPresenter(std::move(signalBus), std::move(logService)), audioManager(std::move(audioManager_)) {}

platform::Task<> NotificationPopupPresenter::BindData(std::shared_ptr<NotificationPopupModel>) {
    if (!View) co_return;
    // The handlers hold a weak pointer, so a button's listener list does not keep the presenter
    // alive, and a click after it is gone does nothing. shared_from_this() requires that a
    // shared_ptr already owns the presenter.
    std::weak_ptr<NotificationPopupPresenter> weak =
        std::static_pointer_cast<NotificationPopupPresenter>(shared_from_this());
    // Drops the listeners of an earlier bind; otherwise a second BindData would make one click run
    // its handler twice.
    RemoveListeners();
    okButton_ = View->btnOk;
    okNoticeButton_ = View->btnOkNotice;
    cancelButton_ = View->btnCancel;
    if (okButton_) okToken_ = okButton_->onClick.Add([weak] {
        if (auto self = weak.lock()) self->OkAction();
    });
    if (okNoticeButton_) okNoticeToken_ = okNoticeButton_->onClick.Add([weak] {
        if (auto self = weak.lock()) self->OkNoticeAction();
    });
    if (cancelButton_) cancelToken_ = cancelButton_->onClick.Add([weak] {
        if (auto self = weak.lock()) self->CloseView();
    });
    if (View->txtTitle) View->txtTitle->SetText(Model->Title);
    if (View->txtContent) View->txtContent->SetText(Model->Content);
    // Both panels are set on every bind, so a reused popup does not keep showing the panel of its
    // previous type.
    if (View->noticeObj) View->noticeObj->SetActive(Model->Type == NotificationType::Option);
    if (View->closeObj) View->closeObj->SetActive(Model->Type == NotificationType::Close);
}

void NotificationPopupPresenter::PlayClick() {
    if (audioManager) audioManager->PlaySound("button_click");
}

void NotificationPopupPresenter::CloseView() {
    PlayClick();
    // The local copy keeps the model alive and reachable for the callbacks, whatever closing does
    // to the Model member.
    auto model = Model;
    BasePopupPresenter::CloseView();
    if (model && model->CloseAction) model->CloseAction();
    if (model && model->CancelAction) model->CancelAction();
}

void NotificationPopupPresenter::OkAction() {
    PlayClick();
    auto model = Model;
    CloseView();
    if (model && model->OkAction) model->OkAction();
}

void NotificationPopupPresenter::OkNoticeAction() {
    PlayClick();
    auto model = Model;
    CloseView();
    if (model && model->OkNoticeAction) model->OkNoticeAction();
}

void NotificationPopupPresenter::RemoveListeners() {
    if (okButton_ && okToken_) okButton_->onClick.Remove(okToken_);
    if (okNoticeButton_ && okNoticeToken_) okNoticeButton_->onClick.Remove(okNoticeToken_);
    if (cancelButton_ && cancelToken_) cancelButton_->onClick.Remove(cancelToken_);
    // A token of 0 means not connected, so calling this again removes nothing.
    okToken_ = okNoticeToken_ = cancelToken_ = 0;
}

void NotificationPopupPresenter::Dispose() {
    BasePopupPresenter::Dispose();
    // Works from the saved buttons rather than from View, so it does not depend on what the base
    // Dispose did with the view.
    RemoveListeners();
}

void RegisterNotificationPopupTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<NotificationPopupPresenter>(registry).Attr(
        PopupInfoAttribute("UIPopupNotice", true, false, true));
    registry.Register<NotificationPopupUIView>();
}

} // namespace ui
