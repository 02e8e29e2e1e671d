#include "features/controllers/FeatureGameSessionControllerData.h"

#include "foundation/userdata/UserDataLoadedSignal.h"

namespace features {

const platform::TypeInfo* FeatureGameSessionData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureGameSessionControllerData>();
}

FeatureGameSessionControllerData::FeatureGameSessionControllerData(std::shared_ptr<FeatureGameSessionData> gameSessionData,
                                                                   platform::di::SignalBus& signalBus)
    : gameSessionData(std::move(gameSessionData)), signalBus(signalBus) {}

platform::DateTime FeatureGameSessionControllerData::FirstInstallDate() const { return gameSessionData->FirstInstallDate; }
int32_t FeatureGameSessionControllerData::OpenTime() const { return gameSessionData->OpenTime; }

void FeatureGameSessionControllerData::Initialize() {
    userDataLoaded_ = signalBus.Subscribe<foundation::UserDataLoadedSignal>([this] { OnUserDataLoadedHandler(); });
}

// The loaded record has been copied into this instance before the signal, so the count goes on
// from the stored one.
void FeatureGameSessionControllerData::OnUserDataLoadedHandler() { ++gameSessionData->OpenTime; }

} // namespace features
