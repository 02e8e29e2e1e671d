/*
 * Answers ad requests without an ad by running the caller's success callback before returning, and
 * watches for a triple tap each frame to flip IsShowUI and raise OnTripleTap.
 */
#include "features/ads/FeatureNoAds.h"

#include "platform/core/Time.h"
#include "platform/engine/Input.h"

namespace features {

bool FeatureAdsServicesCreative::ShowInterstitialAd(const std::string&, std::function<void(bool)> onInterstitialFinished, bool) {
    if (onInterstitialFinished) onInterstitialFinished(true);
    return false;
}

void FeatureAdsServicesCreative::ShowRewardedAd(const std::string&, std::function<void()> onComplete, std::function<void()>) {
    if (onComplete) onComplete();
}

FeatureCreativeServices::FeatureCreativeServices(std::shared_ptr<platform::Ref<platform::ui::EventSystem>> eventSystem_)
    : eventSystem(std::move(eventSystem_)) {}

void FeatureCreativeServices::Toggle() {
    IsShowUI = !IsShowUI;
    OnTripleTap.Invoke();
    if (eventSystem && *eventSystem) (*eventSystem)->SetEnabled(true);
}

void FeatureCreativeServices::Tick() {
    if (!EnableTripleTap) return;
    const auto& touches = platform::Input::touches();
    for (const auto& touch : touches)
        if (touch.phase == platform::TouchPhase::Began && platform::Input::touchCount() == 3) Toggle();
    if (counter > 0) counter -= platform::Time::unscaledDeltaTime();
    else touchCount = 0;
    if (platform::Input::GetMouseButtonDown(0)) {
        counter = touchTime;
        // The count is compared before it grows: three quick presses read 0, 1 and 2, and the
        // third toggles. A fourth reads 3 and does nothing; counting restarts only once counter
        // has run down from 0.25 seconds.
        if (touchCount++ == 2) Toggle();
    }
}

} // namespace features
