// Keeps interstitial and rewarded ads loaded on every load service, asks again for the placement
// of an ad just used, and reports how long each load (and each app-open service) took until the ad
// was ready, in real time without the time spent paused. The load loop waits the remote interval
// (game time) between passes, at least one frame; a negative interval counts as the default 5 s.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/log/ILogService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "services/ads/AdContracts.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/BusSubscriptions.h"
#include "services/analytics/UnScaleInGameStopWatchManager.h"
#include "services/remoteconfig/AdServicesConfig.h"

namespace services {

struct PreLoadEvent : IEvent {
    std::string Mediation;
    std::string Placement;
    int64_t TimeMilis = 0;
    PreLoadEvent() = default;
    PreLoadEvent(std::string placement, int64_t timeMilis, std::string mediation)
        : Mediation(std::move(mediation)), Placement(std::move(placement)), TimeMilis(timeMilis) {}
};
BOOST_DESCRIBE_STRUCT(PreLoadEvent, (IEvent), (Mediation, Placement, TimeMilis))
struct PreLoadInter : PreLoadEvent {
    using PreLoadEvent::PreLoadEvent;
};
BOOST_DESCRIBE_STRUCT(PreLoadInter, (PreLoadEvent), ())
struct PreLoadReward : PreLoadEvent {
    using PreLoadEvent::PreLoadEvent;
};
BOOST_DESCRIBE_STRUCT(PreLoadReward, (PreLoadEvent), ())
struct PreLoadAOA : PreLoadEvent {
    using PreLoadEvent::PreLoadEvent;
};
BOOST_DESCRIBE_STRUCT(PreLoadAOA, (PreLoadEvent), ())

class PreloadAdService : public platform::di::IInitializable, public platform::di::IDisposable, public platform::di::ITickable {
public:
    static constexpr double DefaultIntervalSeconds = 5.0;

    using Inject = platform::di::Deps<platform::di::All<IAdLoadService>, foundation::ILogService, AdServicesConfig,
                                      platform::di::SignalBus, IAnalyticServices, platform::di::All<IAOAAdService>,
                                      UnScaleInGameStopWatchManager>;
    PreloadAdService(std::vector<std::shared_ptr<IAdLoadService>> adLoadServices, std::shared_ptr<foundation::ILogService> logger,
                     std::shared_ptr<AdServicesConfig> adServicesConfig, std::shared_ptr<platform::di::SignalBus> signalBus,
                     std::shared_ptr<IAnalyticServices> analyticServices, std::vector<std::shared_ptr<IAOAAdService>> aOAAdServices,
                     std::shared_ptr<UnScaleInGameStopWatchManager> unScaleInGameStopWatchManager);
    ~PreloadAdService() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    // The wait after a pass, in seconds of game time, and whether it is a single frame.
    static double WaitSeconds(int32_t intervalLoadAds);

    size_t WaitingInterstitials() const { return interstitialAdStopwatch.size(); }
    size_t WaitingRewarded() const { return rewardAdStopwatch.size(); }

private:
    using Key = std::pair<size_t, std::string>;  // (index of the load service, placement name)

    platform::Task<> LoadLoop(platform::CancellationToken token);
    void LoadPass();
    void LoadAllInterstitials(size_t service);
    void LoadAllRewarded(size_t service);
    void LoadInterstitial(size_t service, const std::string& placement);
    void LoadRewarded(size_t service, const std::string& placement);
    static std::string MediationName(const void* service, const std::type_info& type);

    std::vector<std::shared_ptr<IAdLoadService>> adLoadServices;
    std::shared_ptr<foundation::ILogService> logger;
    std::shared_ptr<AdServicesConfig> adServicesConfig;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<IAnalyticServices> analyticServices;
    std::vector<std::shared_ptr<IAOAAdService>> aOaAdServices;
    std::shared_ptr<UnScaleInGameStopWatchManager> unScaleInGameStopWatchManager;
    std::map<Key, UnScaleInGameStopWatch*> interstitialAdStopwatch;
    std::map<Key, UnScaleInGameStopWatch*> rewardAdStopwatch;
    std::map<size_t, UnScaleInGameStopWatch*> aoaAdStartTime;  // by index of the app-open service
    BusSubscriptions subscriptions;
    platform::CancellationTokenSource lifetime;

public:
    BOOST_DESCRIBE_CLASS(PreloadAdService, (platform::di::IInitializable, platform::di::IDisposable, platform::di::ITickable), (), (), ())
};

} // namespace services
