// Ad services that only log what they are asked and answer fixed values. The collapsible-banner
// one is the game's only collapsible banner: it never shows anything and answers at random, from
// the engine's seedable random source, whether a banner is available. The other two are bound
// nowhere; they stand in for a network service where one is wanted.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/log/ILogService.h"
#include "platform/di/Deps.h"
#include "services/ads/AdContracts.h"

namespace services {

class DummyCollapsibleBannerAdAdService : public ICollapsibleBannerAd {
public:
    using Inject = platform::di::Deps<foundation::ILogService>;
    // The log is kept as given, with no null check, and ShowAOAAds further down uses such a
    // pointer directly, so these services need a real log object.
    explicit DummyCollapsibleBannerAdAdService(std::shared_ptr<foundation::ILogService> logService) : logService(std::move(logService)) {}

    // Default arguments follow the static type of the call: through an ICollapsibleBannerAd
    // pointer the interface's own default position applies, not the one written here.
    void ShowCollapsibleBannerAd(bool useNewGuid, BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom) override;
    // A load records nothing and logs nothing, so whether a banner is reported as available can't
    // depend on an earlier load.
    void LoadCollapsibleBannerAd(bool, BannerAdsPosition = BannerAdsPosition::Bottom) override {}
    void HideCollapsibleBannerAd() override;
    void DestroyCollapsibleBannerAd() override;
    bool IsHasCollapsibleBannerAd(BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom) override;

private:
    std::shared_ptr<foundation::ILogService> logService;

public:
    BOOST_DESCRIBE_CLASS(DummyCollapsibleBannerAdAdService, (ICollapsibleBannerAd), (), (), ())
};

// Readiness is a constant yes, so a caller that checks before showing goes straight on to the show
// call. The only fields are the log and the platform name; no field records a RemoveAds call or a
// consent change.
class DummyAdServiceIml : public IAdServices {
public:
    using Inject = platform::di::Deps<foundation::ILogService>;
    explicit DummyAdServiceIml(std::shared_ptr<foundation::ILogService> logService) : logService(std::move(logService)) {}

    // Returns a copy, so a string handed out earlier keeps its text when SetAdPlatform is called
    // later.
    std::string AdPlatform() const override { return adPlatform; }
    void SetAdPlatform(std::string value) { adPlatform = std::move(value); }
    bool IsAdsInitialized() const override { return true; }
    void ShowBannerAd(BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom, int width = 320, int height = 50) override;
    void HideBannedAd() override;
    void DestroyBannerAd() override;
    // The place name is ignored: an unknown or empty place is as ready as a real one, so a
    // misspelt place does not show up here.
    bool IsInterstitialAdReady(const std::string&) override { return true; }
    void ShowInterstitialAd(const std::string& place) override;
    bool IsRewardedAdReady(const std::string&) override { return true; }
    // Without callbacks the caller learns nothing of the outcome; code that must react to
    // completion or failure needs the overload below.
    void ShowRewardedAd(const std::string& place);
    void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted, std::function<void()> onFailed) override;
    bool IsRewardedInterstitialAdReady() { return true; }
    void ShowRewardedInterstitialAd(const std::string& place);
    void ShowRewardedInterstitialAd(const std::string& place, std::function<void()> onCompleted);
    void RemoveAds() override;
    bool IsRemoveAds() const override;
    void GrantDataPrivacyConsent();
    void RevokeDataPrivacyConsent();
    void GrantDataPrivacyConsent(AdNetwork adNetwork);
    void RevokeDataPrivacyConsent(AdNetwork adNetwork);
    // The answer is fixed for every network. After RevokeDataPrivacyConsent(adNetwork) it is still
    // Granted, so this class can't be used to try out the path without consent.
    ConsentStatus GetDataPrivacyConsent(AdNetwork) { return ConsentStatus::Granted; }

private:
    std::shared_ptr<foundation::ILogService> logService;
    std::string adPlatform = "Dummy";

public:
    BOOST_DESCRIBE_CLASS(DummyAdServiceIml, (IAdServices), (), (), ())
};

// Showing uses nothing up: two ShowAOAAds calls in a row write two log lines, and IsAOAReady
// answers true before, between and after them.
class DummyAOAAdServiceIml : public IAOAAdService {
public:
    using Inject = platform::di::Deps<foundation::ILogService>;
    explicit DummyAOAAdServiceIml(std::shared_ptr<foundation::ILogService> logService) : logService(std::move(logService)) {}
    bool IsAOAReady() override { return true; }
    void ShowAOAAds() override { logService->Log("Dummy show app open ad"); }

private:
    std::shared_ptr<foundation::ILogService> logService;

public:
    BOOST_DESCRIBE_CLASS(DummyAOAAdServiceIml, (IAOAAdService), (), (), ())
};

} // namespace services
