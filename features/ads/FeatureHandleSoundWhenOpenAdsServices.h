// Silences the game while a full-screen ad is called or on screen and brings the sound back when
// the ad goes away. It keeps no count: every pausing signal pauses again and every resuming
// signal resumes. Each way a paused ad can end (closed, failed to display, app-open closed, or
// the next level start) has a resuming signal, so no ad leaves the game silent.
#pragma once

#include <memory>
#include <vector>

#include "foundation/audio/IAudioService.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"

namespace features {

class FeatureHandleSoundWhenOpenAdsServices {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::IAudioService>;
    FeatureHandleSoundWhenOpenAdsServices(std::shared_ptr<platform::di::SignalBus> signalBus,
                                          std::shared_ptr<foundation::IAudioService> audioManager);

private:
    void PauseSound();
    void ResumeSound();

    std::shared_ptr<foundation::IAudioService> audioManager;
    std::vector<platform::Subscription> subscriptions;
};

} // namespace features
