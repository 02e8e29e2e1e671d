/*
 * Builds a container from the ad and remote config installers and checks that the contracts of
 * each service resolve to one shared object. It then follows a single remote value through the
 * whole chain: the SDK profile supplies it after a delay, and AdServicesConfig switches from the
 * table's default to it. The profile is set and all bindings are made before the container starts.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/di/Binder.h"
#include "platform/di/DiContainer.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "services/ads/AppLovinAdsWrapper.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"

using namespace services;

namespace {

class AdInstallers : public servicestest::EngineWithDataFolder {};

TEST_F(AdInstallers, OneObjectAnswersEveryContractOfEachService) {
    servicestest::RegisterAllTypes();
    platform::sdk::RemoteConfigSdk::Instance().SetProfile(
        platform::sdk::RemoteValuesProfile::FromText(R"({"latency": 0.1, "values": {"interval_load_ads": "9"}})"));
    auto container = platform::di::DiContainer::Create();
    servicestest::DeclareAdSignals(container->Signals());
    container->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
    container->Bind<ThirdPartiesConfig>().FromInstance(std::make_shared<ThirdPartiesConfig>()).AsSingle();
    auto setting = std::make_shared<RemoteConfigSetting>();
    // Called by hand because this object is not loaded as an asset; without it the table has no
    // "interval_load_ads" entry and the default of 5 below would be missing.
    setting->OnEnable();
    container->Bind<RemoteConfigSetting>().FromInstance(setting).AsSingle();
    container->Install<ApplovinAdsInstaller>();
    container->Install<RemoteConfigInstaller>();
    container->BindInterfacesAndSelfTo<AdServicesConfig>().AsCached().NonLazy();
    container->Start();

    auto wrapper = container->Resolve<AppLovinAdsWrapper>();
    // Pointers to different base interfaces of one object can differ in address, so each is cast
    // back to the concrete type before comparing.
    EXPECT_EQ(dynamic_cast<AppLovinAdsWrapper*>(container->Resolve<IAdServices>().get()), wrapper.get());
    EXPECT_EQ(dynamic_cast<AppLovinAdsWrapper*>(container->Resolve<IAdLoadService>().get()), wrapper.get());
    EXPECT_EQ(dynamic_cast<AppLovinAdsWrapper*>(container->Resolve<IMRECAdService>().get()), wrapper.get());
    EXPECT_EQ(dynamic_cast<AppLovinAdsWrapper*>(container->Resolve<IAOAAdService>().get()), wrapper.get());
    EXPECT_EQ(container->Resolve<IRemoteConfig>().get(),
              static_cast<IRemoteConfig*>(container->Resolve<FirebaseRemoteConfigMobile>().get()));

    auto config = container->Resolve<AdServicesConfig>();
    // No frame has run since the start, so the table default "5" applies; after two seconds the
    // 0.1 latency has passed and the profile's "9" is read.
    EXPECT_EQ(config->IntervalLoadAds(), 5);
    Run(2);
    EXPECT_EQ(config->IntervalLoadAds(), 9);
    container->Dispose();
}

} // namespace
