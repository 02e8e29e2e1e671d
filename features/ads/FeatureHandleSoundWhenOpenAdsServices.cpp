/*
 * Turns ad signals into two audio calls. The constructor does all the wiring with one pausing and
 * one resuming handler; from then on the signal bus drives the class until its subscriptions are
 * destroyed.
 */
#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"

#include "features/signals/FeatureSignals.h"
#include "services/ads/AdSignals.h"

namespace features {

FeatureHandleSoundWhenOpenAdsServices::FeatureHandleSoundWhenOpenAdsServices(std::shared_ptr<platform::di::SignalBus> bus,
                                                                             std::shared_ptr<foundation::IAudioService> audio)
    : audioManager(std::move(audio)) {
    using namespace services;
    // Both handlers capture this. The subscriptions member is declared last and so is destroyed
    // first, which ends the handlers before the audioManager they use is released.
    auto pause = [this] { PauseSound(); };
    auto resume = [this] { ResumeSound(); };
    auto& s = subscriptions;
    s.push_back(bus->Subscribe<AppOpenFullScreenContentClosedSignal>(resume));
    s.push_back(bus->Subscribe<AppOpenFullScreenContentOpenedSignal>(pause));
    s.push_back(bus->Subscribe<RewardedAdCalledSignal>(pause));
    s.push_back(bus->Subscribe<RewardedAdDisplayedSignal>(pause));
    s.push_back(bus->Subscribe<RewardedAdClosedSignal>(resume));
    s.push_back(bus->Subscribe<RewardedAdShowFailedSignal>(resume));
    s.push_back(bus->Subscribe<RewardInterstitialAdCalledSignal>(pause));
    s.push_back(bus->Subscribe<RewardInterstitialAdClosedSignal>(resume));
    s.push_back(bus->Subscribe<InterstitialAdDisplayedSignal>(pause));
    // An interstitial that is shown pauses at the call and again on display but resumes once when
    // it closes, so a single ResumeEverything has to undo both pauses.
    s.push_back(bus->Subscribe<InterstitialAdCalledSignal>(pause));
    s.push_back(bus->Subscribe<InterstitialAdClosedSignal>(resume));
    // The interstitial was called (sound paused) but will never be on screen.
    s.push_back(bus->Subscribe<InterstitialAdDisplayedFailedSignal>(resume));
    s.push_back(bus->Subscribe<FeatureLevelStartedSignal>(resume));
}

void FeatureHandleSoundWhenOpenAdsServices::PauseSound() { audioManager->PauseEverything(); }

void FeatureHandleSoundWhenOpenAdsServices::ResumeSound() { audioManager->ResumeEverything(); }

} // namespace features
