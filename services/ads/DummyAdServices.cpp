/*
 * Stands in for the ad services without calling an ad SDK: calls mostly just write a log line. Two
 * things go further. A rewarded ad with callbacks counts as watched at once, and removing ads
 * leaves a lasting mark in the player preferences. That mark uses the same key as
 * AppLovinAdsWrapper, so both services share it.
 */
#include "services/ads/DummyAdServices.h"

#include "platform/core/Random.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/ads/AppLovinAdsWrapper.h"

namespace services {

namespace {
// The text form of a callback.
constexpr const char* CallbackText = "System.Action";
} // namespace

void DummyCollapsibleBannerAdAdService::ShowCollapsibleBannerAd(bool, BannerAdsPosition) {
    logService->Log("Dummy show collapsible banner ad");
}
void DummyCollapsibleBannerAdAdService::HideCollapsibleBannerAd() { logService->Log("Dummy hide collapsible banner ad"); }
void DummyCollapsibleBannerAdAdService::DestroyCollapsibleBannerAd() { logService->Log("Dummy destroy collapsible banner ad"); }
// Drawn anew on every call and unrelated to earlier show or destroy calls, so two checks in a row
// may disagree.
bool DummyCollapsibleBannerAdAdService::IsHasCollapsibleBannerAd(BannerAdsPosition) { return platform::Random::Range(0, 2) == 0; }

// The size arguments are ignored; only the position reaches the log.
void DummyAdServiceIml::ShowBannerAd(BannerAdsPosition bannerAdsPosition, int, int) {
    logService->Log(std::string("Dummy show banner ad ay ") + ToString(bannerAdsPosition));
}
void DummyAdServiceIml::HideBannedAd() { logService->Log("Dummy hide banner ad"); }
void DummyAdServiceIml::DestroyBannerAd() { logService->Log("Dummy destroy banner ad"); }
void DummyAdServiceIml::ShowInterstitialAd(const std::string& place) { logService->Log("Dummy show Interstitial ad at " + place); }
void DummyAdServiceIml::ShowRewardedAd(const std::string& place) { logService->Log("Dummy show Reward ad at " + place); }
void DummyAdServiceIml::ShowRewardedAd(const std::string& place, std::function<void()> onCompleted, std::function<void()>) {
    // Runs before this method returns, so callers must have their state ready before the call. An
    // empty callback is skipped, and the failure callback is never used.
    if (onCompleted) onCompleted();
    logService->Log("Dummy show Reward ad at " + place + " then do " + CallbackText);
}
void DummyAdServiceIml::ShowRewardedInterstitialAd(const std::string& place) {
    logService->Log("Dummy show Rewarded Interstitial ad at " + place);
}
void DummyAdServiceIml::ShowRewardedInterstitialAd(const std::string& place, std::function<void()>) {
    logService->Log("Dummy show Rewarded Interstitial ad at " + place + " then do " + CallbackText);
}
void DummyAdServiceIml::RemoveAds() {
    // The key's presence is what counts, not its value: -1 marks ads as removed just as 1 would.
    platform::PlayerPrefs::SetInt(AppLovinAdsWrapper::RemoveAdsKey, -1);
    logService->Log("Dummy remove Ads");
}
// Stays true until the key is deleted, since nothing here clears it.
bool DummyAdServiceIml::IsRemoveAds() const { return platform::PlayerPrefs::HasKey(AppLovinAdsWrapper::RemoveAdsKey); }
void DummyAdServiceIml::GrantDataPrivacyConsent() { logService->Log("Dummy Grant consent"); }
void DummyAdServiceIml::RevokeDataPrivacyConsent() { logService->Log("Dummy Revoke consent"); }
// The network only changes the log text; nothing is stored, so a later revoke has no grant to
// undo.
void DummyAdServiceIml::GrantDataPrivacyConsent(AdNetwork adNetwork) {
    logService->Log(std::string("Dummy Grant consent ") + ToString(adNetwork));
}
void DummyAdServiceIml::RevokeDataPrivacyConsent(AdNetwork adNetwork) {
    logService->Log(std::string("Dummy revoke consent ") + ToString(adNetwork));
}

} // namespace services
