/*
 * Binding shows the full time, then a linear tween lowers a reactive value whose subscription
 * rewrites the text; disposal ends both.
 */
#include "game/stage/WarningAdsPopup.h"

#include <cmath>
#include <cstdio>

namespace game {

// 4.5 gives "00:04" and 5.5 gives "00:06"; negative input gives "00:00". Minutes wrap at sixty, so
// 3600 also reads "00:00".
std::string FormatSecondsToTimeString(float seconds) {
    // nearbyint follows the default rounding mode: halves to the even neighbour.
    long total = std::lrint(std::nearbyint(static_cast<double>(seconds)));
    if (total < 0) total = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld", (total / 60) % 60, total % 60);
    return text;
}

void WarningAdsPopupPresenter::ShowTime(float seconds) {
    if (View && View->TimerText) {
        std::string text = TextPrefix;
        text += FormatSecondsToTimeString(seconds);
        View->TimerText->SetText(text);
    }
}

platform::Task<> WarningAdsPopupPresenter::BindData(std::shared_ptr<WarningAdsPopupModel> model) {
    float max = model ? model->MaxTimeCountDown : 0.0f;
    timerCountdown.SetValue(max);
    ShowTime(max);
    auto* self = this;
    // Captures the bare presenter, so Dispose has to end this subscription.
    countdownSubscription = timerCountdown.Subscribe([self](const float& x) { self->ShowTime(x); });
    auto countdown = timerCountdown;
    // The duration equals the starting value: 5 falls to 0 in 5 seconds, one unit per second.
    countdownTween = platform::tween::To<float>([countdown] { return countdown.Value(); },
                                               [countdown](float x) mutable { countdown.SetValue(x); }, 0.0f, max);
    countdownTween->SetEase(platform::tween::Ease::Linear);
    return platform::CompletedTask();
}

void WarningAdsPopupPresenter::Dispose() {
    Base::Dispose();
    countdownSubscription.End();
    if (countdownTween) countdownTween->Kill();
    countdownTween = nullptr;
}

} // namespace game
