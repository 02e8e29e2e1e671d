// What the stage, its tray and its automatic interstitial ask of the services around them: the
// ads facade's interstitial and rewarded calls, and the named time marks' live clock. Kept this
// narrow so a scene installer binds whichever implementation the build has.
#pragma once

#include <functional>
#include <string>

#include "platform/async/Task.h"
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
};

class IGameTimeMarks {
public:
    virtual ~IGameTimeMarks() = default;
    // Seconds since the mark, advanced with scaled frame time; the same value until removed.
    virtual platform::Task<platform::ReactiveProperty<float>> GetOrCreateTimeSpan(std::string key) = 0;
    virtual void RemoveTimeMark(const std::string& key) = 0;
};

} // namespace game
