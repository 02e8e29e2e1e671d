/*
 * Fills the project container with the feature services and then settles which log service the
 * device uses. Families of types, such as screen-show hooks, reward executors and item factories,
 * are bound by their base type, so no implementation is named here. The log decision comes last
 * and replaces a binding that must already exist when InstallBindings starts.
 */
#include "features/installers/FeatureServicesInstaller.h"

#include <memory>

#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"
#include "features/debug/FeatureDummyLog.h"
#include "features/debug/FeatureListDebugDevicesFromRemoteConfig.h"
#include "features/factories/FeatureBaseFactoryItem.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/preload/FeaturePreLoadServices.h"
#include "features/reward/IFeatureRewardExecutorBase.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"
#include "features/services/FeatureScreenShowServices.h"
#include "features/services/FeatureSoundServices.h"
#include "features/services/FeatureVibrateServices.h"
#include "features/userdata/FeatureDataState.h"
#include "foundation/binding/BindingUtils.h"
#include "foundation/localization/LocalizationService.h"
#include "foundation/log/ILogService.h"
#include "platform/di/Binder.h"
#include "platform/engine/Application.h"

namespace features {

void FeatureServicesInstaller::InstallBindings() {
    auto& container = Container();
    container.Bind<FeatureDataState>().AsCached().NonLazy();
    container.Bind<FeatureSoundServices>().AsCached();
    container.BindInterfacesAndSelfTo<FeatureScreenShowServices>().AsCached();
    foundation::BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<FeatureBaseScreenShow>(container);
    container.Bind<FeatureFlyingAnimationController>().AsCached().NonLazy();
    container.Bind<IFeatureVibrationService>().To<FeatureVibrateServices>().AsCached();
    container.Bind<FeatureHandleSoundWhenOpenAdsServices>().AsCached().NonLazy();
    foundation::BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<IFeatureRewardExecutorBase>(container);
    container.BindInterfacesAndSelfTo<FeatureRewardHandler>().AsCached().NonLazy();
    // Services take the toast as the handle the game holds, which reads as none once it is gone.
    container.Bind<platform::Ref<FeatureToastController>>()
        .FromInstance(std::make_shared<platform::Ref<FeatureToastController>>(featureToastController))
        .AsCached()
        .NonLazy();
    foundation::BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<IFeatureBaseItemFactory>(container);
    container.BindInterfacesAndSelfTo<FeaturePreLoadServices>().AsCached().NonLazy();
    container.Bind<foundation::LocalizationService>().AsCached().NonLazy();
    CheckToDisableLog();
}

// Leaves the present log binding alone on a listed device and swaps it for FeatureDummyLog on
// every other one. The device list service is bound before the check, so it is there in both cases
// and can fetch a list even where logging is off.
void FeatureServicesInstaller::CheckToDisableLog() {
    auto& container = Container();
    container.BindInterfacesAndSelfTo<FeatureListDebugDevicesFromRemoteConfig>().AsCached().NonLazy();
    // The check is a static call on the device's identifier, so it needs no instance of the
    // service bound above.
    if (FeatureListDebugDevicesFromRemoteConfig::IsDebugDevice(platform::SystemInfo::deviceUniqueIdentifier())) return;
    // The old binding has to go first; otherwise FeatureDummyLog would stand beside it as a second
    // ILogService.
    container.Unbind<foundation::ILogService>();
    container.Bind<foundation::ILogService>().To<FeatureDummyLog>().AsSingle().NonLazy();
}

} // namespace features
