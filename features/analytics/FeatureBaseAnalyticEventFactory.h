// The base analytics event factory: every operation builds a new record of the common group from
// its arguments (arguments without a field are dropped), declines the three situations it has no
// record for, names the user properties, and starts with empty naming tables for every tracker.
// For its whole life it also reports each ad revenue straight to the analytics service as an
// "ad_impression" event. Nothing is cached: every call returns a new event.
#pragma once

#include <memory>
#include <string>

#include <boost/describe.hpp>

#include "features/analytics/IFeatureBaseAnalyticEventFactory.h"
#include "platform/core/Subscription.h"
#include "platform/di/SignalBus.h"
#include "services/analytics/AnalyticServices.h"

namespace features {

// A game derives from this class and overrides only the events or names it wants to change. The
// handler accepts exactly one bound factory, so the derived class has to answer for every
// situation itself or through these defaults.
class FeatureBaseAnalyticEventFactory : public IFeatureBaseAnalyticEventFactory {
public:
    // Both pointers must be set: the bus is used at once to subscribe, the service when the first
    // revenue arrives.
    FeatureBaseAnalyticEventFactory(std::shared_ptr<platform::di::SignalBus> signalBus,
                                    std::shared_ptr<services::IAnalyticServices> analyticServices);
    // Abstract: only a game's own factory is ever bound.
    ~FeatureBaseAnalyticEventFactory() override = 0;
    // The bus callback holds the address of this object, so a copy would have no callback of its
    // own that leads to it. Deleting the copy operations also rules out implicit moves.
    FeatureBaseAnalyticEventFactory(const FeatureBaseAnalyticEventFactory&) = delete;
    FeatureBaseAnalyticEventFactory& operator=(const FeatureBaseAnalyticEventFactory&) = delete;

    // An override may return null or a nameless CustomEvent to keep a situation unreported; the
    // handler's Track drops both.
    AnalyticEvent InterstitialEligible(const std::string& place) override;
    AnalyticEvent InterstitialShow(int32_t level, const std::string& place) override;
    AnalyticEvent InterstitialShowCompleted(int32_t level, const std::string& place) override;
    AnalyticEvent InterstitialShowFail(const std::string& place, const std::string& msg) override;
    AnalyticEvent InterstitialClick(const std::string& place) override;
    AnalyticEvent InterstitialDownloaded(const std::string& place, int64_t loadingMilis) override;
    AnalyticEvent InterstitialDownloadFailed(const std::string& place, const std::string& message,
                                             int64_t loadingMilis) override;
    AnalyticEvent InterstitialCalled(const std::string& place) override;

    AnalyticEvent RewardedInterstitialAdDisplayed(int32_t level, const std::string& place) override;
    AnalyticEvent RewardedVideoEligible(const std::string& place) override;
    AnalyticEvent RewardedVideoOffer(const std::string& place) override;
    AnalyticEvent RewardedVideoDownloaded(const std::string& place, int64_t loadingMilis) override;
    AnalyticEvent RewardedVideoDownloadFailed(const std::string& place, int64_t loadingMilis) override;
    AnalyticEvent RewardedVideoCalled(const std::string& place) override;
    AnalyticEvent RewardedVideoShow(int32_t level, const std::string& place) override;
    // An override has to handle both values of the flag, as skipped ads arrive here too, with
    // false.
    AnalyticEvent RewardedVideoShowCompleted(int32_t level, const std::string& place, bool isRewarded) override;
    AnalyticEvent RewardedVideoClick(const std::string& place) override;
    AnalyticEvent RewardedVideoShowFail(const std::string& place, const std::string& msg) override;

    AnalyticEvent AppOpenCalled() override;
    AnalyticEvent AppOpenEligible() override;
    AnalyticEvent AppOpenLoadFailed() override;
    AnalyticEvent AppOpenLoaded() override;
    AnalyticEvent AppOpenFullScreenContentClosed() override;
    AnalyticEvent AppOpenFullScreenContentFailed() override;
    AnalyticEvent AppOpenFullScreenContentOpened() override;
    AnalyticEvent AppOpenClicked() override;

    AnalyticEvent LevelStart(int32_t level, int32_t gold) override;
    AnalyticEvent LevelWin(int32_t level, int32_t timeSpent, int32_t winCount) override;
    AnalyticEvent LevelLose(int32_t level, int32_t timeSpent, int32_t loseCount) override;
    // The handler asks for this only when the level's win count is exactly 1, right after
    // LevelWin.
    AnalyticEvent FirstWin(int32_t level, int32_t timeSpent) override;
    AnalyticEvent LevelSkipped(int32_t level, int32_t timeSpent) override;

    // "button_click" with the screen's name as "screen_location"; the same for every factory.
    AnalyticEvent ButtonClick(const std::shared_ptr<ui::IScreenPresenter>& objScreenPresenter,
                              const std::string& objScreenViewName) final;
    AnalyticEvent EarnVirtualCurrency(const std::string& virtualCurrencyName, int64_t value,
                                      const std::string& source) override;
    AnalyticEvent SpendVirtualCurrency(const std::string& virtualCurrencyName, int64_t value,
                                       const std::string& itemName) override;
    AnalyticEvent TutorialCompletion(bool success, const std::string& tutorialId) override;
    AnalyticEvent BuildingUnlock(bool success) override;
    // The handler's Track calls this ahead of each event, including those it then drops, so an
    // override runs often. It must not call that Track itself, or the two would recurse without
    // end.
    void ForceUpdateAllProperties() override {}

    // The names below are keys of user properties. The handler asks for one each time it sets a
    // value, so an override takes effect on the next signal.
    std::string LevelMaxProperty() const override { return "level_max"; }
    std::string LastLevelProperty() const override { return "last_level"; }
    std::string LastAdsPlacementProperty() const override { return "last_placement"; }
    std::string TotalInterstitialAdsProperty() const override { return "total_interstitial_ads"; }
    std::string TotalRewardedAdsProperty() const override { return "total_rewarded_ads"; }
    // The handler writes total earned minus current balance under this name: 100 earned and 30
    // held gives 70.
    std::string TotalVirtualCurrencySpentProperty() const override { return "total_spent"; }
    std::string TotalVirtualCurrencyEarnedProperty() const override { return "total_earned"; }
    std::string DaysPlayedProperty() const override { return "days_played"; }

    // The pointer is handed out, not a copy of the table, so the caller shares the object with
    // this factory.
    CustomizationConfig AppsFlyerAnalyticsEventCustomizationConfig() const override { return appsFlyerConfig; }
    // Replaces the whole table rather than merging it. Null is not checked for, and the getter
    // would return it from then on.
    void SetAppsFlyerAnalyticsEventCustomizationConfig(CustomizationConfig config) override {
        appsFlyerConfig = std::move(config);
    }
    CustomizationConfig FireBaseAnalyticsEventCustomizationConfig() const override { return fireBaseConfig; }
    void SetFireBaseAnalyticsEventCustomizationConfig(CustomizationConfig config) override {
        fireBaseConfig = std::move(config);
    }
    // This pair is declared virtual here, so a derived factory can replace it like the two pairs
    // above.
    virtual CustomizationConfig ByteBrewAnalyticsEventCustomizationConfig() const { return byteBrewConfig; }
    virtual void SetByteBrewAnalyticsEventCustomizationConfig(CustomizationConfig config) {
        byteBrewConfig = std::move(config);
    }

protected:
    // The name of the ad-revenue event.
    virtual const std::string& EvenName() const { return evenName; }
    // An override replaces the entire report, including the null check on the signal's revenue
    // data. The service pointer is private, so an override that sends its own event needs to keep
    // a pointer of its own.
    virtual void OnAdsRevenue(const services::AdRevenueSignal& signal);

private:
    // The three tables start as empty objects, so the getters return a usable pointer before any
    // setter has been called.
    CustomizationConfig appsFlyerConfig = std::make_shared<services::AnalyticsEventCustomizationConfig>();
    CustomizationConfig fireBaseConfig = std::make_shared<services::AnalyticsEventCustomizationConfig>();
    CustomizationConfig byteBrewConfig = std::make_shared<services::AnalyticsEventCustomizationConfig>();
    // EvenName returns a reference to this string, which stays valid as long as the factory lives.
    const std::string evenName = "ad_impression";
    // Shared ownership keeps the service alive for as long as the factory may report revenue to
    // it.
    const std::shared_ptr<services::IAnalyticServices> analyticServices;
    // Declared last, so it is destroyed first: the subscription ends while the service and the
    // event name its callback uses still exist. Keep it below them.
    platform::Subscription adRevenue;

public:
    // Only the base class is described; the empty lists stand for the public, protected and
    // private members, so none of these is visible to reflection.
    BOOST_DESCRIBE_CLASS(FeatureBaseAnalyticEventFactory, (IFeatureBaseAnalyticEventFactory), (), (), ())
};

} // namespace features
