// The only holder of FeatureGameSessionData: the first install date and the number of starts,
// counted each time the player's data is loaded (once per start, so 1 during the first start).
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <memory>

#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "platform/core/DateTime.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"

namespace features {

class FeatureGameSessionControllerData : public IFeatureControllerData, public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<FeatureGameSessionData, platform::di::ByRef<platform::di::SignalBus>>;
    FeatureGameSessionControllerData(std::shared_ptr<FeatureGameSessionData> gameSessionData,
                                     platform::di::SignalBus& signalBus);

    platform::DateTime FirstInstallDate() const;
    int32_t OpenTime() const;

    // Counts the loads of the player's data for the whole run (UserDataLoadedSignal must be declared).
    void Initialize() override;

private:
    void OnUserDataLoadedHandler();

    std::shared_ptr<FeatureGameSessionData> gameSessionData;
    platform::di::SignalBus& signalBus;
    platform::Subscription userDataLoaded_;

    BOOST_DESCRIBE_CLASS(FeatureGameSessionControllerData, (IFeatureControllerData, platform::di::IInitializable), (),
                         (), (gameSessionData))
};

} // namespace features
