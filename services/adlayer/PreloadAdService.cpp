/*
 * Keeps interstitial and rewarded ads requested from the ad load services and measures how long
 * they take to arrive. Initialize starts a loop that asks for missing ads at the configured
 * interval, and closed, completed or skipped signals ask again in between. A request starts a
 * stopwatch keyed by service index and placement; Tick polls those keys, and once the ad is ready
 * it stops the watch, tracks a preload event and drops the key. App-open ads are only timed here,
 * not loaded.
 */
#include "services/adlayer/PreloadAdService.h"

#include <boost/core/demangle.hpp>

#include "platform/async/Awaitables.h"
#include "platform/core/TypeRegistry.h"
#include "services/ads/AdSignals.h"

namespace services {

// signalBus takes a copy of bus because subscriptions takes it by move.
PreloadAdService::PreloadAdService(std::vector<std::shared_ptr<IAdLoadService>> loadServices, std::shared_ptr<foundation::ILogService> log,
                                   std::shared_ptr<AdServicesConfig> config, std::shared_ptr<platform::di::SignalBus> bus,
                                   std::shared_ptr<IAnalyticServices> analytics, std::vector<std::shared_ptr<IAOAAdService>> aoaServices,
                                   std::shared_ptr<UnScaleInGameStopWatchManager> stopWatches)
    : adLoadServices(std::move(loadServices)),
      logger(std::move(log)),
      adServicesConfig(std::move(config)),
      signalBus(bus),
      analyticServices(std::move(analytics)),
      aOaAdServices(std::move(aoaServices)),
      unScaleInGameStopWatchManager(std::move(stopWatches)),
      subscriptions(std::move(bus)) {}

// The loop uses this object, so it is cancelled here as well, in case Dispose was not called.
PreloadAdService::~PreloadAdService() { lifetime.Cancel(); }

// A negative interval selects the default; 0 is passed through and becomes a one-frame wait in
// LoadLoop.
double PreloadAdService::WaitSeconds(int32_t intervalLoadAds) {
    if (intervalLoadAds < 0) return DefaultIntervalSeconds;
    return intervalLoadAds;
}

void PreloadAdService::Initialize() {
    LoadLoop(lifetime.Token()).Forget();
    auto reloadRewarded = [this](const std::string& placement) {
        // Only the placement is taken from the signal, so every service is asked; LoadRewarded
        // returns early for those whose ad is still ready.
        for (size_t i = 0; i < adLoadServices.size(); ++i) LoadRewarded(i, placement);
    };
    subscriptions.Subscribe<RewardedAdCompletedSignal>([reloadRewarded](const RewardedAdCompletedSignal& s) { reloadRewarded(s.Placement); });
    subscriptions.Subscribe<InterstitialAdClosedSignal>([this](const InterstitialAdClosedSignal& s) {
        for (size_t i = 0; i < adLoadServices.size(); ++i) LoadInterstitial(i, s.Placement);
    });
    subscriptions.Subscribe<RewardedSkippedSignal>([reloadRewarded](const RewardedSkippedSignal& s) { reloadRewarded(s.Placement); });
    aoaAdStartTime.clear();
    // No load call for app-open ads is made here, so their waiting time counts from
    // initialization.
    for (size_t i = 0; i < aOaAdServices.size(); ++i) aoaAdStartTime[i] = unScaleInGameStopWatchManager->StartNew();
}

void PreloadAdService::Dispose() {
    subscriptions.EndAll();
    lifetime.Cancel();
}

platform::Task<> PreloadAdService::LoadLoop(platform::CancellationToken token) {
    // Cancelling lifetime makes the wait throw, which is the normal way out of the endless loop.
    // Other exceptions are not caught here.
    try {
        for (;;) {
            LoadPass();
            // The interval is read again after every pass, so a changed setting applies from the
            // next wait on.
            double seconds = WaitSeconds(adServicesConfig->IntervalLoadAds());
            // A zero interval still waits a frame, so the loop never spins within one.
            if (seconds <= 0)
                co_await platform::NextFrame(token);
            else
                co_await platform::Delay(seconds, platform::DelayType::DeltaTime, token);
        }
    } catch (const platform::OperationCanceledException&) {
    }
}

void PreloadAdService::LoadPass() {
    for (size_t i = 0; i < adLoadServices.size(); ++i) {
        // Checked on each pass, so periodic requests to a service stop once it reports ads as
        // removed.
        if (adLoadServices[i]->IsRemoveAds()) continue;
        LoadAllInterstitials(i);
        LoadAllRewarded(i);
    }
}

void PreloadAdService::LoadAllInterstitials(size_t service) {
    auto settings = adLoadServices[service]->AdNetworkSettings();
    auto table = settings ? settings->CustomInterstitialAdIds() : nullptr;
    // Without custom ids there is still one request, under an empty placement name; with a table,
    // only the placements in it are requested.
    if (!table || table->empty()) {
        LoadInterstitial(service, "");
        return;
    }
    for (auto& [placement, id] : *table) LoadInterstitial(service, placement.Name());
}

void PreloadAdService::LoadAllRewarded(size_t service) {
    auto settings = adLoadServices[service]->AdNetworkSettings();
    auto table = settings ? settings->CustomRewardedAdIds() : nullptr;
    if (!table || table->empty()) {
        LoadRewarded(service, "");
        return;
    }
    for (auto& [placement, id] : *table) LoadRewarded(service, placement.Name());
}

void PreloadAdService::LoadInterstitial(size_t service, const std::string& placement) {
    auto& s = *adLoadServices[service];
    // An ad that is still loading is not ready either, so later passes ask for it again.
    if (s.IsInterstitialAdReady(placement)) return;
    s.LoadInterstitialAd(placement);
    auto& watch = interstitialAdStopwatch[{service, placement}];
    // A new key starts with a null watch, while a running one is kept, so time counts from the
    // first request: asked at 0 s and again at 15 s, an ad ready at 20 s is reported as about 20
    // s, not 5.
    if (!watch) watch = unScaleInGameStopWatchManager->StartNew();
    std::string unit;
    if (!s.TryGetInterstitialPlacementId(placement, unit)) unit.clear();
    signalBus->Fire(AdRequestSignal(placement, AdInfo(s.AdPlatform(), unit, "Interstitial", std::nullopt, std::nullopt, 0, "USD")));
}

void PreloadAdService::LoadRewarded(size_t service, const std::string& placement) {
    auto& s = *adLoadServices[service];
    if (s.IsRewardedAdReady(placement)) return;
    s.LoadRewardAds(placement);
    // Rewarded ads have their own map because the same service and placement pair may also be
    // waiting for an interstitial.
    auto& watch = rewardAdStopwatch[{service, placement}];
    if (!watch) watch = unScaleInGameStopWatchManager->StartNew();
    std::string unit;
    if (!s.TryGetRewardPlacementId(placement, unit)) unit.clear();
    signalBus->Fire(AdRequestSignal(placement, AdInfo(s.AdPlatform(), unit, "Rewarded", std::nullopt, std::nullopt, 0, "USD")));
}

// Prefers the registered name; otherwise the namespace is cut off, so a::b::Wrapper becomes
// Wrapper.
std::string PreloadAdService::MediationName(const void*, const std::type_info& type) {
    if (auto* info = platform::TypeRegistry::Instance().Find(type)) return info->name;
    auto name = boost::core::demangle(type.name());
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void PreloadAdService::Tick() {
    // Most frames no waited-for ad has come in: the lists are copied (against changes from the
    // reports) only when one has.
    auto anyReady = [this](const auto& watches, auto ready) {
        for (auto& [key, watch] : watches)
            if (ready(*adLoadServices[key.first], key.second)) return true;
        return false;
    };
    if (anyReady(interstitialAdStopwatch, [](IAdLoadService& s, const std::string& p) { return s.IsInterstitialAdReady(p); })) {
        auto copy = interstitialAdStopwatch;
        for (auto& [key, watch] : copy) {
            auto& s = *adLoadServices[key.first];
            if (!s.IsInterstitialAdReady(key.second)) continue;
            auto ms = unScaleInGameStopWatchManager->Stop(watch);
            // typeid on the reference gives the runtime type, so the event names the concrete
            // service rather than IAdLoadService.
            analyticServices->Track(std::make_shared<PreLoadInter>(key.second, ms, MediationName(&s, typeid(s))));
            // key refers to the copy, so it stays valid here. Dropping the entry means one report
            // per wait, and the next request starts a new watch.
            interstitialAdStopwatch.erase(key);
        }
    }
    if (anyReady(rewardAdStopwatch, [](IAdLoadService& s, const std::string& p) { return s.IsRewardedAdReady(p); })) {
        auto copy = rewardAdStopwatch;
        for (auto& [key, watch] : copy) {
            auto& s = *adLoadServices[key.first];
            if (!s.IsRewardedAdReady(key.second)) continue;
            auto ms = unScaleInGameStopWatchManager->Stop(watch);
            analyticServices->Track(std::make_shared<PreLoadReward>(key.second, ms, MediationName(&s, typeid(s))));
            rewardAdStopwatch.erase(key);
        }
    }
    for (size_t i = 0; i < aOaAdServices.size(); ++i) {
        auto& s = *aOaAdServices[i];
        auto it = aoaAdStartTime.find(i);
        if (!s.IsAOAReady()) {
            // With the earlier wait already reported and the ad no longer ready, a new wait
            // begins.
            if (it == aoaAdStartTime.end()) aoaAdStartTime[i] = unScaleInGameStopWatchManager->StartNew();
        } else if (it != aoaAdStartTime.end()) {
            // The watch is read out first because erase invalidates the iterator.
            auto* watch = it->second;
            aoaAdStartTime.erase(it);
            auto ms = unScaleInGameStopWatchManager->Stop(watch);
            analyticServices->Track(std::make_shared<PreLoadAOA>("", ms, MediationName(&s, typeid(s))));
        }
    }
}

} // namespace services
