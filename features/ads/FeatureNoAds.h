// The variants for a build that shows no advertisements: a facade that shows nothing and grants
// every reward at once (its start-up and per-frame bookkeeping stay those of the ads facade), and a
// per-frame switch that hides or shows the interface on a triple tap. No installer binds either.
#pragma once

#include <memory>

#include "features/ads/FeatureAdsServices.h"
#include "platform/di/Hooks.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"

namespace features {

class FeatureAdsServicesCreative : public FeatureAdsServices {
public:
    using FeatureAdsServices::FeatureAdsServices;
    using FeatureAdsServices::CheckToShowCollapseOrMRect;
    using FeatureAdsServices::ShowMREC;

    void ShowMediationBanner(int = 320, int = 50) override {}
    void ShowCollapsibleBannerAd(int = 320, int = 50) override {}
    void HideBannerAd() override {}
    void HideCollapsibleBannerAd() override {}
    bool IsInterstitialAdReady(const std::string&) override { return true; }
    // Completes at once with true and reports that no ad was started.
    bool ShowInterstitialAd(const std::string& place, std::function<void(bool)> onInterstitialFinished = {}, bool force = false) override;
    void ShowRewardedAd(const std::string& place, std::function<void()> onComplete = {}, std::function<void()> onFail = {}) override;
    bool IsRewardedAdReady(const std::string&) override { return true; }
    void RewardedAdOffer(const std::string&) override {}
    void ShowMREC(std::type_index, std::string_view, services::AdViewPosition) override {}
    void HideMREC(services::AdViewPosition) override {}
    void CheckToShowCollapseOrMRect(std::type_index, std::string_view, services::AdViewPosition) override {}

    BOOST_DESCRIBE_CLASS(FeatureAdsServicesCreative, (FeatureAdsServices), (), (), ())
};

// Toggles IsShowUI on a triple tap (three presses, each within touchTime of the previous one, or
// three fingers down at once) while EnableTripleTap is on.
class FeatureCreativeServices : public platform::di::ITickable {
public:
    using Inject = platform::di::Deps<platform::di::Optional<platform::Ref<platform::ui::EventSystem>>>;
    explicit FeatureCreativeServices(std::shared_ptr<platform::Ref<platform::ui::EventSystem>> eventSystem);

    void Tick() override;
    void DisableTripleTap() { EnableTripleTap = false; }

    bool IsShowUI = true;
    bool EnableTripleTap = false;
    platform::Event<> OnTripleTap;

private:
    void Toggle();

    std::shared_ptr<platform::Ref<platform::ui::EventSystem>> eventSystem;
    int touchCount = 0;
    float touchTime = 0.25f;
    float counter = 0;

public:
    BOOST_DESCRIBE_CLASS(FeatureCreativeServices, (platform::di::ITickable), (), (), ())
};

} // namespace features
