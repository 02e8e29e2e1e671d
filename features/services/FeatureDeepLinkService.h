// The deep-link listener: every link the application is opened through, at a cold start or while
// running, becomes a FeatureDeepLinkActiveSignal. Its initialise hook runs after all others, so a
// cold-start link reaches listeners that are all in place.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "foundation/log/ILogService.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"

namespace features {

class FeatureDeepLinkService : public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::ILogService>;
    FeatureDeepLinkService(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger);

    // Listens for links (for as long as this service lives) and handles the link of a cold start.
    void Initialize() override;

private:
    void OnDeepLinkActivated(const std::string& url);

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<foundation::ILogService> logger;
    platform::Subscription deepLinkActivated_;

    BOOST_DESCRIBE_CLASS(FeatureDeepLinkService, (platform::di::IInitializable), (), (), (signalBus, logger))
};

} // namespace features
