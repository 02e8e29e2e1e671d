// The analytics event factory: for each situation the analytics handler reports it returns the
// event to send (a CustomEvent without a name declines it), names the user properties, and carries
// the per-tracker naming tables. A game changes what it reports by bringing its own factory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/describe.hpp>

#include "services/analytics/AnalyticsEvents.h"
#include "services/analytics/BaseTracker.h"
#include "ui/presenters/ScreenContracts.h"

namespace features {

using AnalyticEvent = std::shared_ptr<services::IEvent>;
using CustomizationConfig = std::shared_ptr<services::AnalyticsEventCustomizationConfig>;

// Apart from the destructor, each member is pure virtual, so a concrete factory must define or
// inherit all of them. A method added here leaves derived factories abstract until one of their
// classes defines it. The return type is a shared pointer to the common event interface, so a
// caller needs no knowledge of the concrete record behind it.
class IFeatureBaseAnalyticEventFactory {
public:
    // Virtual so that a factory deleted through a pointer to this interface also runs the
    // destructor of its derived class.
    virtual ~IFeatureBaseAnalyticEventFactory() = default;

    virtual AnalyticEvent InterstitialEligible(const std::string& place) = 0;
    // The level comes first and the place second here; the eligibility, call, click and load
    // methods of this group take no level.
    virtual AnalyticEvent InterstitialShow(int32_t level, const std::string& place) = 0;
    virtual AnalyticEvent InterstitialShowCompleted(int32_t level, const std::string& place) = 0;
    // Carries the failure text but no level, unlike the two show methods above.
    virtual AnalyticEvent InterstitialShowFail(const std::string& place, const std::string& msg) = 0;
    virtual AnalyticEvent InterstitialClick(const std::string& place) = 0;
    virtual AnalyticEvent InterstitialDownloaded(const std::string& place, int64_t loadingMilis) = 0;
    // Takes the failure text as well as the time, while RewardedVideoDownloadFailed takes the time
    // alone, so a rewarded failure has no way to pass its reason.
    virtual AnalyticEvent InterstitialDownloadFailed(const std::string& place, const std::string& message,
                                                     int64_t loadingMilis) = 0;
    virtual AnalyticEvent InterstitialCalled(const std::string& place) = 0;

    virtual AnalyticEvent RewardedInterstitialAdDisplayed(int32_t level, const std::string& place) = 0;
    virtual AnalyticEvent RewardedVideoEligible(const std::string& place) = 0;
    virtual AnalyticEvent RewardedVideoOffer(const std::string& place) = 0;
    virtual AnalyticEvent RewardedVideoDownloaded(const std::string& place, int64_t loadingMilis) = 0;
    virtual AnalyticEvent RewardedVideoDownloadFailed(const std::string& place, int64_t loadingMilis) = 0;
    virtual AnalyticEvent RewardedVideoCalled(const std::string& place) = 0;
    virtual AnalyticEvent RewardedVideoShow(int32_t level, const std::string& place) = 0;
    virtual AnalyticEvent RewardedVideoShowFail(const std::string& place, const std::string& msg) = 0;
    // The flag separates a completed show that earned the reward from one that did not; both go
    // through this one method.
    virtual AnalyticEvent RewardedVideoShowCompleted(int32_t level, const std::string& place, bool isRewarded) = 0;
    virtual AnalyticEvent RewardedVideoClick(const std::string& place) = 0;

    // The app-open group takes no arguments, so an implementation that wants a place or a level
    // must get it from its own state.
    virtual AnalyticEvent AppOpenCalled() = 0;
    virtual AnalyticEvent AppOpenEligible() = 0;
    virtual AnalyticEvent AppOpenLoadFailed() = 0;
    virtual AnalyticEvent AppOpenLoaded() = 0;
    virtual AnalyticEvent AppOpenFullScreenContentClosed() = 0;
    virtual AnalyticEvent AppOpenFullScreenContentFailed() = 0;
    virtual AnalyticEvent AppOpenFullScreenContentOpened() = 0;
    virtual AnalyticEvent AppOpenClicked() = 0;

    // All three arguments are int32_t, so a swapped pair compiles without a word. The order is
    // level, time, count: LevelLose(7, 40, 2) means level 7, 40 spent and 2 losses.
    virtual AnalyticEvent LevelLose(int32_t level, int32_t timeSpent, int32_t loseCount) = 0;
    virtual AnalyticEvent LevelStart(int32_t level, int32_t gold) = 0;
    virtual AnalyticEvent LevelWin(int32_t level, int32_t timeSpent, int32_t winCount) = 0;
    // Has no win count, unlike LevelWin.
    virtual AnalyticEvent FirstWin(int32_t level, int32_t timeSpent) = 0;
    virtual AnalyticEvent LevelSkipped(int32_t level, int32_t timeSpent) = 0;

    // FeatureButtonView gets the presenter of its click signals by locking a weak pointer, which
    // gives null once the presenter is gone. An implementation fed from those signals has to cope
    // with a null presenter.
    virtual AnalyticEvent ButtonClick(const std::shared_ptr<ui::IScreenPresenter>& objScreenPresenter,
                                      const std::string& objScreenViewName) = 0;
    // The amount is 64-bit, wider than the int32_t gold of LevelStart. The two strings around it
    // are the currency first and the source last, and swapping them still compiles.
    virtual AnalyticEvent EarnVirtualCurrency(const std::string& virtualCurrencyName, int64_t value,
                                              const std::string& source) = 0;
    virtual AnalyticEvent SpendVirtualCurrency(const std::string& virtualCurrencyName, int64_t value,
                                               const std::string& itemName) = 0;
    virtual AnalyticEvent TutorialCompletion(bool success, const std::string& tutorialId) = 0;
    virtual AnalyticEvent BuildingUnlock(bool success) = 0;
    // A hook for a factory to refresh user properties before an event goes out.
    virtual void ForceUpdateAllProperties() = 0;

    // The names of the user properties the analytics handler sets.
    virtual std::string LevelMaxProperty() const = 0;
    // The property getters are const and return their strings by value, so a caller may keep the
    // name beyond the factory's life.
    virtual std::string LastLevelProperty() const = 0;
    virtual std::string LastAdsPlacementProperty() const = 0;
    virtual std::string TotalInterstitialAdsProperty() const = 0;
    virtual std::string TotalRewardedAdsProperty() const = 0;
    virtual std::string TotalVirtualCurrencySpentProperty() const = 0;
    virtual std::string TotalVirtualCurrencyEarnedProperty() const = 0;
    virtual std::string DaysPlayedProperty() const = 0;

    // The naming tables read at install time for the attribution and the analytics tracker.
    virtual CustomizationConfig AppsFlyerAnalyticsEventCustomizationConfig() const = 0;
    // Replaces the whole table rather than merging into it. Since the tables are read at install
    // time, a replacement has to be set before that to be seen by that read.
    virtual void SetAppsFlyerAnalyticsEventCustomizationConfig(CustomizationConfig config) = 0;
    // The getter is const, but the pointer it returns leads to a table that can be changed, and
    // such a change is seen by whoever else holds the same pointer.
    virtual CustomizationConfig FireBaseAnalyticsEventCustomizationConfig() const = 0;
    virtual void SetFireBaseAnalyticsEventCustomizationConfig(CustomizationConfig config) = 0;
};
// Both lists are empty because the interface has no bases and no data members; a data member added
// above would have to be listed here to show up in reflection.
BOOST_DESCRIBE_STRUCT(IFeatureBaseAnalyticEventFactory, (), ())

} // namespace features
