// What the stage, its tray and its automatic interstitial ask of the services around them: the
// ads facade's interstitial and rewarded calls, and the named time marks' live clock. Kept this
// narrow so the stage is tested against stand-ins; a scene installer binds the two classes below,
// which answer through the feature template's ads facade and time marks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "features/ads/FeatureAdsServices.h"
#include "features/timemark/TimeMarkService.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/reactive/ReactiveProperty.h"

namespace game {

class IGameAdsServices {
public:
    virtual ~IGameAdsServices() = default;
    virtual bool IsInterstitialAdReady(const std::string& place) = 0;
    // `onShowInterstitialFinished` runs once, with whether an ad was shown; at once with false
    // when the request is refused or no ad is ready.
    virtual bool ShowInterstitialAd(const std::string& place, std::function<void(bool)> onShowInterstitialFinished,
                                    bool force) = 0;
    // `onComplete` runs only when the player earned the reward.
    virtual void ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail) = 0;
    // Shows a collapsible banner or a medium rectangle for the screen `screenName` of type
    // `screenType`, as the facade's settings decide.
    virtual void CheckToShowCollapseOrMRect(std::type_index screenType, std::string_view screenName,
                                            services::AdViewPosition adViewPosition) = 0;
};

class IGameTimeMarks {
public:
    virtual ~IGameTimeMarks() = default;
    // Seconds since the mark, advanced with scaled frame time; the same value until removed.
    virtual platform::Task<platform::ReactiveProperty<float>> GetOrCreateTimeSpan(std::string key) = 0;
    virtual void RemoveTimeMark(const std::string& key) = 0;
};

} // namespace game

namespace game {

// The stage's ads contract answered by the feature template's ads facade.
class FeatureGameAdsServices : public IGameAdsServices {
public:
    using Inject = platform::di::Deps<features::FeatureAdsServices>;
    explicit FeatureGameAdsServices(std::shared_ptr<features::FeatureAdsServices> featureAdsServices);
    bool IsInterstitialAdReady(const std::string& place) override;
    bool ShowInterstitialAd(const std::string& place, std::function<void(bool)> onShowInterstitialFinished, bool force) override;
    void ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail) override;
    void CheckToShowCollapseOrMRect(std::type_index screenType, std::string_view screenName,
                                    services::AdViewPosition adViewPosition) override;

private:
    std::shared_ptr<features::FeatureAdsServices> featureAdsServices;
};

// The stage's clock answered by the feature template's time marks.
class FeatureGameTimeMarks : public IGameTimeMarks {
public:
    using Inject = platform::di::Deps<features::TimeMarkService>;
    explicit FeatureGameTimeMarks(std::shared_ptr<features::TimeMarkService> timeMarkService);
    platform::Task<platform::ReactiveProperty<float>> GetOrCreateTimeSpan(std::string key) override;
    void RemoveTimeMark(const std::string& key) override;

private:
    std::shared_ptr<features::TimeMarkService> timeMarkService;
};

} // namespace game
