/*
 * Turns each click on a switch into a write to the settings controller, then updates the button's
 * model and redraws the button. InitButton builds the models from the controller's values when the
 * popup is bound. From then on music and sound flip according to their model's status, while
 * vibration is toggled in the controller and read back from it.
 */
#include "game/settings/SettingPresenter.h"

#include "game/popups/PanelTweens.h"

namespace game {

using features::ButtonStatus;
using features::FeatureButtonModel;
using ModelPtr = std::shared_ptr<FeatureButtonModel>;

namespace {
ButtonStatus StatusOf(bool on) { return on ? ButtonStatus::On : ButtonStatus::Off; }
// Passes over a button that is unset in the view or has not been given a model.
void Refresh(const platform::Ref<features::FeatureButtonView>& button) {
    if (button && button->ButtonModel()) button->RefreshButtonStatus();
}
} // namespace

SettingPresenter::SettingPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                   std::shared_ptr<features::FeatureUserSettingDataControllerData> controller,
                                   std::shared_ptr<features::IFeatureVibrationService> vibration,
                                   std::shared_ptr<features::FeatureAdsServices> ads,
                                   std::shared_ptr<ui::ScreenManager> screenManager,
                                   std::shared_ptr<ui::SceneDirector> sceneDirector)
    : BasePopupPresenterTemplate(std::move(signalBus), std::move(screenManager), std::move(sceneDirector)),
      featureUserSettingDataControllerData(std::move(controller)),
      featureVibrationService(std::move(vibration)),
      featureAdsServices(std::move(ads)) {}

platform::Task<> SettingPresenter::BindData() {
    // Without a view no button is bound and no ad is asked for; InitButton relies on this check,
    // as it reads View directly.
    if (!View) co_return;
    ScalePanelIn(View->settingPanel);
    InitButton();
    featureAdsServices->CheckToShowCollapseOrMRect<SettingPresenter>(services::AdViewPosition::BottomCenter);
}

void SettingPresenter::InitButton() {
    std::weak_ptr<SettingPresenter> weak = std::static_pointer_cast<SettingPresenter>(this->shared_from_this());
    const std::string viewName = View->gameObject().name();
    // The status is a snapshot taken here: a setting changed elsewhere while the popup is open
    // does not reach the model by itself.
    auto make = [&](const char* buttonName, bool on) {
        auto model = std::make_shared<FeatureButtonModel>();
        model->ScreenViewName = viewName;
        model->ScreenPresenter = this->shared_from_this();
        model->ButtonName = buttonName;
        model->ButtonStatus = StatusOf(on);
        return model;
    };
    using Action = void (SettingPresenter::*)(const ModelPtr&);
    // A button missing from the view is skipped, but its model still exists, so BtnMusic and its
    // siblings return a model after binding.
    auto bind = [&](const platform::Ref<features::FeatureButtonView>& button, Action action, const ModelPtr& model) {
        if (!button) return;
        button->InitButtonEvent(
            [weak, action](const ModelPtr& clicked) {
                // The weak reference is locked for the length of the call, so the presenter cannot
                // be destroyed in the middle of a handler.
                if (auto self = weak.lock()) ((*self).*action)(clicked);
            },
            model);
    };
    btnMusic = make("Music", featureUserSettingDataControllerData->IsMusicOn());
    btnSound = make("Sound", featureUserSettingDataControllerData->IsSoundOn());
    btnVibrations = make("Vibration", featureUserSettingDataControllerData->IsVibrationOn());
    // Close has no setting behind it: its status is fixed at On and OnCloseClick ignores the
    // model.
    btnClose = make("Close", true);
    bind(View->musicButton, &SettingPresenter::OnMusicButtonClick, btnMusic);
    bind(View->soundButton, &SettingPresenter::OnSoundButtonClick, btnSound);
    bind(View->vibrationButton, &SettingPresenter::OnVibrationClick, btnVibrations);
    bind(View->closeButton, &SettingPresenter::OnCloseClick, btnClose);
}

void SettingPresenter::OnMusicButtonClick(const ModelPtr& model) {
    if (!model) return;
    // The status before the click decides: On writes 0.0 and leaves the model Off, Off writes 1.0
    // and leaves it On.
    bool on = model->ButtonStatus == ButtonStatus::On;
    featureUserSettingDataControllerData->SetMusicValue(on ? 0.0f : 1.0f);
    model->ButtonStatus = StatusOf(!on);
    if (View) Refresh(View->musicButton);
}

void SettingPresenter::OnSoundButtonClick(const ModelPtr& model) {
    if (!model) return;
    // Same flip as for music, but on its own model and value, so either can be off while the other
    // plays.
    bool on = model->ButtonStatus == ButtonStatus::On;
    featureUserSettingDataControllerData->SetSoundValue(on ? 0.0f : 1.0f);
    model->ButtonStatus = StatusOf(!on);
    if (View) Refresh(View->soundButton);
}

void SettingPresenter::OnVibrationClick(const ModelPtr& model) {
    // The toggle takes no target value, so the model's status is read back below instead of being
    // computed from the old one. A null model skips only that update; the setting still changes.
    featureUserSettingDataControllerData->SetVibrationOnOff();
    // Comes after the toggle, so the request meets the new setting.
    featureVibrationService->PlayPresetType(features::IFeatureVibrationPresetType::LightImpact);
    if (model) model->ButtonStatus = StatusOf(featureUserSettingDataControllerData->IsVibrationOn());
    if (View) Refresh(View->vibrationButton);
}

void SettingPresenter::OnCloseClick(const ModelPtr&) { CloseRoutine().Forget(); }

platform::Task<> SettingPresenter::CloseRoutine() {
    // Keeps the presenter alive until CloseView, since OnCloseClick drops the task and returns
    // without waiting for the animation.
    auto self = this->shared_from_this();
    // With no view there is nothing to animate, and the popup closes straight away.
    if (View) co_await ScalePanelOut(View->settingPanel);
    CloseView();
}

} // namespace game
