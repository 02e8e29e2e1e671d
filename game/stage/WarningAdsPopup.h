// The popup that counts down the seconds before the stage's automatic interstitial shows.
#pragma once

#include <memory>
#include <string>

#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/anim/tween/Tween.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/ui/Text.h"

namespace game {

struct WarningAdsPopupModel {
    float MaxTimeCountDown = 0;
};

class WarningAdsPopupView : public platform::Cloneable<WarningAdsPopupView, BasePopupViewViewTemplate> {
public:
    platform::Ref<platform::ui::Text> TimerText;
};

// Seconds as "mm:ss", rounded to whole seconds with halves going to the even one.
std::string FormatSecondsToTimeString(float seconds);

class WarningAdsPopupPresenter : public BasePopupPresenterTemplate<WarningAdsPopupView, WarningAdsPopupModel> {
    using Base = BasePopupPresenterTemplate<WarningAdsPopupView, WarningAdsPopupModel>;

public:
    using Inject = platform::di::Deps<platform::di::SignalBus, ui::ScreenManager, ui::SceneDirector, foundation::ILogService>;
    using Base::Base;

    platform::Task<> BindData(std::shared_ptr<WarningAdsPopupModel> model) override;
    void Dispose() override;

    static constexpr const char* TextPrefix = "SHOW ADS AFTER ";

private:
    void ShowTime(float seconds);

    platform::ReactiveProperty<float> timerCountdown{0.0f};
    platform::Subscription countdownSubscription;
    platform::tween::TweenPtr countdownTween;
};

} // namespace game
