// The ad mediation SDK of the headless engine: start-up with an SDK key, ad views (banners and
// medium rectangles) and full-screen ads (interstitial, rewarded, app-open) with the operations
// and life-cycle events a mediation SDK offers. It behaves as its ad-network profile says
// (AdNetworkProfile) and draws its chances from a generator seeded from the engine's random
// source, so the same profile and seed replay the same run.
//
// Contracts: every event is raised on the main thread at the start of a frame after the call that
// caused it, never inside that call. Every call that changes something and every event is appended
// to the call log ("ads.jsonl" in the player's data folder unless a path is set); read-only
// questions (is an ad ready, is the SDK initialised) are not logged, and neither is the SDK key.
// One full-screen ad is on screen at a time; a show without a loaded ad, or while another one is
// up, fails with a display-failed event. The frame loop's reset puts the SDK back to a fresh start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/Event.h"
#include "platform/sdk/SdkCallLog.h"
#include "platform/sdk/SdkEventQueue.h"
#include "platform/sdk/SdkOutcome.h"
#include "platform/sdk/ads/AdNetworkProfile.h"

namespace platform::sdk {

// The SDK's description of one ad.
struct SdkAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    double Revenue = 0.0;
    std::string RevenueCurrency = "USD";
    int64_t LatencyMillis = 0;
};

struct SdkErrorInfo {
    int Code = 0;
    std::string Message;
    int64_t LatencyMillis = 0;
};

struct SdkReward {
    std::string Label;
    int Amount = 0;
};

// The SDK's error codes.
namespace SdkErrorCode {
inline constexpr int NoFill = 204;
inline constexpr int NotInitialized = -1;
inline constexpr int AdDisplayFailed = -23;
inline constexpr int AdNotReady = -24;
inline constexpr int FullscreenAdAlreadyShowing = -25;
} // namespace SdkErrorCode

enum class SdkAdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
const char* ToString(SdkAdViewPosition position);

using AdEvent = Event<const std::string&, const SdkAdInfo&>;
using AdErrorEvent = Event<const std::string&, const SdkErrorInfo&>;

struct AdViewEvents {
    AdEvent OnAdLoadedEvent;
    AdErrorEvent OnAdLoadFailedEvent;
    AdEvent OnAdClickedEvent;
    AdEvent OnAdRevenuePaidEvent;
    AdEvent OnAdExpandedEvent;
    AdEvent OnAdCollapsedEvent;
    void Clear();
};

struct FullscreenAdEvents {
    AdEvent OnAdLoadedEvent;
    AdErrorEvent OnAdLoadFailedEvent;
    AdEvent OnAdDisplayedEvent;
    Event<const std::string&, const SdkErrorInfo&, const SdkAdInfo&> OnAdDisplayFailedEvent;
    AdEvent OnAdClickedEvent;
    AdEvent OnAdHiddenEvent;
    AdEvent OnAdRevenuePaidEvent;
    Event<const std::string&, const SdkReward&, const SdkAdInfo&> OnAdReceivedRewardEvent;
    void Clear();
};

class AdMediationSdk {
public:
    static AdMediationSdk& Instance();

    // ---- settings (the player passes its flags through these) ----
    // The profile file; empty means the packaged default resource "Sdk/AdNetworkProfile".
    void SetProfilePath(std::filesystem::path path);
    const std::filesystem::path& ProfilePath() const { return profilePath_; }
    // Reads the profile now (a later call reads it again) and seeds the generator from the engine's
    // random source. Throws std::invalid_argument naming the file and the fault for a bad profile.
    void LoadProfile();
    // A profile given directly, in place of the file (tests); seeds the generator as LoadProfile does.
    void SetProfile(AdNetworkProfile profile);
    void SetLogPath(std::filesystem::path path);
    SdkCallLog& Log() { return log_; }
    // Everything back to a fresh start: settings, ads, pending events, subscribers.
    void Reset();

    // ---- start-up ----
    void SetSdkKey(const std::string& sdkKey);
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    Event<> OnSdkInitializedEvent;
    void SetCreativeDebuggerEnabled(bool enabled);
    void ShowMediationDebugger();

    // ---- banners ----
    void CreateBanner(const std::string& adUnitId, SdkAdViewPosition position);
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    void SetBannerWidth(const std::string& adUnitId, float width);
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void DestroyBanner(const std::string& adUnitId);
    AdViewEvents Banner;

    // ---- medium rectangles ----
    void CreateMRec(const std::string& adUnitId, SdkAdViewPosition position);
    void UpdateMRecPosition(const std::string& adUnitId, SdkAdViewPosition position);
    void ShowMRec(const std::string& adUnitId);
    void HideMRec(const std::string& adUnitId);
    void LoadMRec(const std::string& adUnitId);
    void StartMRecAutoRefresh(const std::string& adUnitId);
    void StopMRecAutoRefresh(const std::string& adUnitId);
    AdViewEvents MRec;

    // ---- full-screen ads ----
    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});
    FullscreenAdEvents Interstitial;

    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});
    FullscreenAdEvents Rewarded;

    void LoadAppOpenAd(const std::string& adUnitId);
    bool IsAppOpenAdReady(const std::string& adUnitId) const;
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});
    FullscreenAdEvents AppOpen;

    // Paid impressions of rewarded interstitials; this SDK serves none, so it is never raised.
    AdEvent OnRewardedInterstitialAdRevenuePaidEvent;

    // ---- inspection (tests and the player's report) ----
    bool IsAdViewVisible(const std::string& adUnitId) const;
    bool IsFullscreenAdShowing() const { return showing_.has_value(); }
    size_t PendingEventCount() const { return queue_.PendingCount(); }

private:
    AdMediationSdk();

    struct FullscreenUnit {
        bool loading = false;
        std::optional<SdkAdInfo> loaded;
    };
    struct AdView {
        uint64_t id = 0;
        SdkAdViewPosition position = SdkAdViewPosition::BottomCenter;
        bool visible = false;
        bool autoRefresh = true;
        bool loading = false;
        uint64_t refreshRound = 0;
        std::optional<SdkAdInfo> ad;
        bool impressionMade = false;
    };
    struct Showing {
        AdFormatKind kind;
        std::string unit;
    };

    void EnsureProfile();
    void ResetState();
    AdFormatProfile& FormatProfile(AdFormatKind kind) { return profile_.Format(kind); }
    SdkAdInfo MakeAd(AdFormatKind kind, const std::string& unit);
    SdkAdInfo BareAd(AdFormatKind kind, const std::string& unit, const std::string& placement) const;
    FullscreenAdEvents& EventsOf(AdFormatKind kind);
    AdViewEvents& ViewEventsOf(AdFormatKind kind);
    std::map<std::string, AdView>& ViewsOf(AdFormatKind kind);
    static const char* Prefix(AdFormatKind kind);

    void Call(const std::string& name, nlohmann::json fields = nlohmann::json::object());
    void LogEvent(const std::string& name, const std::string& unit, nlohmann::json fields = nlohmann::json::object());

    void LoadFullscreen(AdFormatKind kind, const std::string& unit);
    void ShowFullscreen(AdFormatKind kind, const std::string& unit, const std::string& placement, const std::string& customData);
    void RaiseDisplayFailed(AdFormatKind kind, const std::string& unit, SdkErrorInfo error, SdkAdInfo ad);

    void CreateView(AdFormatKind kind, const std::string& unit, SdkAdViewPosition position);
    AdView* FindView(AdFormatKind kind, const std::string& unit);
    void LoadView(AdFormatKind kind, const std::string& unit);
    void ScheduleRefresh(AdFormatKind kind, const std::string& unit);
    void Impression(AdFormatKind kind, const std::string& unit);

    std::filesystem::path profilePath_;
    AdNetworkProfile profile_;
    bool profileReady_ = false;
    SdkRandom random_;
    SdkCallLog log_;
    SdkEventQueue queue_;
    bool hasSdkKey_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    std::map<std::string, FullscreenUnit> fullscreen_[AdFormatKindCount];
    std::map<std::string, AdView> banners_;
    std::map<std::string, AdView> mrecs_;
    std::optional<Showing> showing_;
    uint64_t nextViewId_ = 1;
};

} // namespace platform::sdk
