/*
 * Makes thirteen signal types known to the container, with one DeclareSignal call each, and binds
 * no service. The calls do not depend on each other, so their order is free. FeaturesInstaller
 * runs them ahead of the third-party installer, which creates event factories while it is still
 * installing, so the signals are already declared by then.
 */
#include "features/installers/FeatureSignalInstaller.h"

#include "features/signals/FeatureSignals.h"
#include "features/states/FeatureStateSignals.h"
#include "platform/di/DiContainer.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace features {

void FeatureSignalInstaller::InstallBindings() {
    auto& container = Container();
    container.DeclareSignal<services::RemoteConfigFetchedSucceededSignal>();
    container.DeclareSignal<FeatureTutorialCompletionSignal>();
    container.DeclareSignal<FeatureOnNotEnoughCurrencySignal>();
    container.DeclareSignal<FeatureOnUpdateCurrencySignal>();
    container.DeclareSignal<FeatureLevelStartedSignal>();
    container.DeclareSignal<FeatureLevelEndedSignal>();
    container.DeclareSignal<FeatureLevelSkippedSignal>();
    container.DeclareSignal<FeatureOnRemoveAdsSucceedSignal>();
    container.DeclareSignal<FeatureOnUpdateBannerStateSignal>();
    container.DeclareSignal<FeaturePreProcessButtonClickSignal>();
    container.DeclareSignal<FeaturePostProcessButtonClickSignal>();
    container.DeclareSignal<FeatureManuallyPreloadSignal>();
    container.DeclareSignal<FeatureManuallyChangeStateSignal>();
}

} // namespace features
