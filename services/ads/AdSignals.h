// The ad signals: one notification per ad life-cycle event, carried over the signal bus from the
// ad network services and the ads facade to their listeners. Each names the placement (or, where
// the network reports no placement, the ad unit id) and may carry the ad's AdInfo. A signal is
// made fresh for every raise; nobody keeps one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/ads/AdTypes.h"

namespace services {

// Base of the ad signals below. AdInfo stays nullopt when a derived constructor does not pass one
// on, so a listener must test it before reading, even for signals that can carry it. The strings
// are taken by value and moved into place, so a caller that hands over a temporary pays for no
// second copy.
struct BaseAdsSignal {
    std::string Placement;
    // The member has the same name as its type and hides it inside the struct, so the type is
    // written as services::AdInfo here and in the constructors.
    std::optional<services::AdInfo> AdInfo;

    explicit BaseAdsSignal(std::string placement, std::optional<services::AdInfo> adInfo = std::nullopt)
        : Placement(std::move(placement)), AdInfo(std::move(adInfo)) {}
};

// A signal that names only its placement.
#define GROOVLIN_PLACEMENT_SIGNAL(Name)                                              \
    struct Name : BaseAdsSignal {                                                    \
        explicit Name(std::string placement) : BaseAdsSignal(std::move(placement)) {} \
    }

// A signal that passes the ad's AdInfo through.
#define GROOVLIN_AD_INFO_SIGNAL(Name)                                                   \
    struct Name : BaseAdsSignal {                                                       \
        Name(std::string placement, std::optional<services::AdInfo> adInfo)             \
            : BaseAdsSignal(std::move(placement), std::move(adInfo)) {}                 \
    }

// A signal with a message text and no AdInfo.
#define GROOVLIN_MESSAGE_SIGNAL(Name)                                                      \
    struct Name : BaseAdsSignal {                                                          \
        std::string Message;                                                               \
        Name(std::string placement, std::string message)                                   \
            : BaseAdsSignal(std::move(placement)), Message(std::move(message)) {}          \
    }

// The AppLovin wrapper raises this when a banner expands and the dismissed signal when it
// collapses; its show and hide calls raise neither.
GROOVLIN_PLACEMENT_SIGNAL(BannerAdPresentedSignal);
GROOVLIN_PLACEMENT_SIGNAL(BannerAdDismissedSignal);
GROOVLIN_AD_INFO_SIGNAL(BannerAdLoadedSignal);
// Placement may hold the literal text "empty", which the AppLovin wrapper sends for a failed load.
// A listener should not look a placement up by it.
GROOVLIN_MESSAGE_SIGNAL(BannerAdLoadFailedSignal);
GROOVLIN_AD_INFO_SIGNAL(BannerAdClickedSignal);

GROOVLIN_PLACEMENT_SIGNAL(CollapsibleBannerAdPresentedSignal);
GROOVLIN_PLACEMENT_SIGNAL(CollapsibleBannerAdDismissedSignal);
GROOVLIN_AD_INFO_SIGNAL(CollapsibleBannerAdLoadedSignal);
GROOVLIN_MESSAGE_SIGNAL(CollapsibleBannerAdLoadFailedSignal);
GROOVLIN_AD_INFO_SIGNAL(CollapsibleBannerAdClickedSignal);

// For medium rectangles the AppLovin wrapper puts the ad unit id into Placement, in this signal
// and in the other four of the group.
GROOVLIN_AD_INFO_SIGNAL(MRecAdLoadedSignal);
GROOVLIN_PLACEMENT_SIGNAL(MRecAdLoadFailedSignal);
GROOVLIN_AD_INFO_SIGNAL(MRecAdClickedSignal);
// Raised by the AppLovin wrapper just before it asks the SDK to show the rectangle. Its AdInfo
// then has a Value of 0.0 and no source, so it is no record of revenue.
GROOVLIN_AD_INFO_SIGNAL(MRecAdDisplayedSignal);
GROOVLIN_PLACEMENT_SIGNAL(MRecAdDismissedSignal);

struct InterstitialAdLoadedSignal : BaseAdsSignal {
    // Load time in milliseconds; the AppLovin wrapper fills it from the SDK's LatencyMillis.
    int64_t LoadingMilis;
    InterstitialAdLoadedSignal(std::string placement, int64_t loadingMilis, std::optional<services::AdInfo> adInfo)
        : BaseAdsSignal(std::move(placement), std::move(adInfo)), LoadingMilis(loadingMilis) {}
};
// The AppLovin wrapper has only the unit id when a load fails, so Placement carries that id here,
// while the loaded signal carries the placement the SDK reports.
struct InterstitialAdLoadFailedSignal : BaseAdsSignal {
    std::string Message;
    int64_t LoadingMilis;
    InterstitialAdLoadFailedSignal(std::string placement, std::string message, int64_t loadingMilis)
        : BaseAdsSignal(std::move(placement)), Message(std::move(message)), LoadingMilis(loadingMilis) {}
};
GROOVLIN_AD_INFO_SIGNAL(InterstitialAdClickedSignal);
// The AppLovin wrapper sends this in place of the closed signal when an ad cannot be shown. Code
// that waits for an interstitial to end has to listen to both.
GROOVLIN_PLACEMENT_SIGNAL(InterstitialAdDisplayedFailedSignal);
GROOVLIN_AD_INFO_SIGNAL(InterstitialAdDisplayedSignal);
GROOVLIN_AD_INFO_SIGNAL(InterstitialAdClosedSignal);
GROOVLIN_AD_INFO_SIGNAL(InterstitialAdCalledSignal);
GROOVLIN_PLACEMENT_SIGNAL(InterstitialAdEligibleSignal);

GROOVLIN_PLACEMENT_SIGNAL(RewardedInterstitialAdCompletedSignal);
GROOVLIN_PLACEMENT_SIGNAL(RewardInterstitialAdSkippedSignal);
GROOVLIN_PLACEMENT_SIGNAL(RewardInterstitialAdCalledSignal);
GROOVLIN_PLACEMENT_SIGNAL(RewardInterstitialAdClosedSignal);

struct RewardedAdLoadedSignal : BaseAdsSignal {
    // Milliseconds when it comes from the AppLovin wrapper, although the name gives no unit.
    int64_t LoadingTime;
    RewardedAdLoadedSignal(std::string placement, int64_t loadingTime, std::optional<services::AdInfo> adInfo)
        : BaseAdsSignal(std::move(placement), std::move(adInfo)), LoadingTime(loadingTime) {}
};
struct RewardedAdLoadFailedSignal : BaseAdsSignal {
    std::string Message;
    // A float, unlike the integer in the loaded signal. Whole milliseconds stay exact up to
    // 16,777,216, about 4.6 hours.
    float LoadingTime;
    RewardedAdLoadFailedSignal(std::string placement, std::string message, float loadingTime)
        : BaseAdsSignal(std::move(placement)), Message(std::move(message)), LoadingTime(loadingTime) {}
};
GROOVLIN_AD_INFO_SIGNAL(RewardedAdClickedSignal);
GROOVLIN_AD_INFO_SIGNAL(RewardedAdDisplayedSignal);
// When a rewarded ad is hidden, the AppLovin wrapper raises either this or RewardedSkippedSignal,
// and RewardedAdClosedSignal after it.
GROOVLIN_AD_INFO_SIGNAL(RewardedAdCompletedSignal);
GROOVLIN_AD_INFO_SIGNAL(RewardedSkippedSignal);
GROOVLIN_PLACEMENT_SIGNAL(RewardedAdEligibleSignal);
GROOVLIN_AD_INFO_SIGNAL(RewardedAdCalledSignal);
GROOVLIN_PLACEMENT_SIGNAL(RewardedAdOfferSignal);
GROOVLIN_AD_INFO_SIGNAL(RewardedAdClosedSignal);

// Carries both the error text and the ad's details. Placement holds the ad unit id when the
// AppLovin wrapper raises it.
class RewardedAdShowFailedSignal : public BaseAdsSignal {
public:
    RewardedAdShowFailedSignal(std::string placement, std::string message, std::optional<services::AdInfo> adInfo)
        : BaseAdsSignal(std::move(placement), std::move(adInfo)), message_(std::move(message)) {}
    // The reference points into the signal, so a listener that needs the text after its handler
    // returns must copy it.
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

GROOVLIN_AD_INFO_SIGNAL(AppOpenFullScreenContentOpenedSignal);
class AppOpenFullScreenContentFailedSignal : public BaseAdsSignal {
public:
    AppOpenFullScreenContentFailedSignal(std::string placement, std::string message)
        : BaseAdsSignal(std::move(placement)), message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};
GROOVLIN_AD_INFO_SIGNAL(AppOpenFullScreenContentClosedSignal);
GROOVLIN_AD_INFO_SIGNAL(AppOpenLoadedSignal);
GROOVLIN_PLACEMENT_SIGNAL(AppOpenLoadFailedSignal);
GROOVLIN_PLACEMENT_SIGNAL(AppOpenEligibleSignal);
GROOVLIN_PLACEMENT_SIGNAL(AppOpenCalledSignal);
GROOVLIN_AD_INFO_SIGNAL(AppOpenClickedSignal);

// An interstitial or rewarded load was requested.
GROOVLIN_AD_INFO_SIGNAL(AdRequestSignal);

#undef GROOVLIN_PLACEMENT_SIGNAL
#undef GROOVLIN_AD_INFO_SIGNAL
#undef GROOVLIN_MESSAGE_SIGNAL

// Not an ad signal: the application went to or came back from the background.
struct AppStateChangeSignal {
    bool IsBackground;
    explicit AppStateChangeSignal(bool isBackground) : IsBackground(isBackground) {}
};

} // namespace services
