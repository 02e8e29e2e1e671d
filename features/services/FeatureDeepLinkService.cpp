/*
 * Turns platform link events, and the link the application was opened with, into one bus signal
 * and one log line each.
 */
#include "features/services/FeatureDeepLinkService.h"

#include "features/signals/FeatureSignals.h"
#include "platform/engine/Application.h"

namespace features {

FeatureDeepLinkService::FeatureDeepLinkService(std::shared_ptr<platform::di::SignalBus> signalBus_,
                                               std::shared_ptr<foundation::ILogService> logger_)
    : signalBus(std::move(signalBus_)), logger(std::move(logger_)) {}

void FeatureDeepLinkService::Initialize() {
    // A live subscription marks the service as initialised, so a repeated call neither subscribes
    // twice nor raises the opening link again.
    if (deepLinkActivated_) return;
    deepLinkActivated_ =
        platform::Application::deepLinkActivated().Subscribe([this](const std::string& url) { OnDeepLinkActivated(url); });
    const std::string& opened = platform::Application::absoluteURL();
    // An empty URL raises no signal.
    if (!opened.empty()) OnDeepLinkActivated(opened);
}

void FeatureDeepLinkService::OnDeepLinkActivated(const std::string& url) {
    signalBus->Fire(FeatureDeepLinkActiveSignal(url));
    std::string line = "Feature OnDeepLinkActivated: ";
    line += url;
    logger->Log(line);
}

} // namespace features
