#include "services/ads/AdSettings.h"
#include "services/ads/tooling/PackageImportHelper.h"

namespace services {

platform::Task<> YandexDashboard::UpdateVersionText() {
    auto latest = co_await PackageImportHelper::FetchLatestVersion(LatestEndPoint);
    YandexSdkVersion = latest;
    auto installed = PackageImportHelper::ParseXmlFileGetPackageVersion(DependencyFile).first.value_or("");
    CurrentVersion = "current version: <color=yellow>" + installed + "</color> | latest version: <color=yellow>" + latest + "</color>";
}

platform::Task<> YandexDashboard::DownloadSDK() {
    co_await PackageImportHelper::DownloadThenImportPackage(LatestEndPoint, "yandex-mobileads-lite-" + YandexSdkVersion);
    co_await UpdateVersionText();
    UpdateAllNetworks();
}

std::vector<std::pair<std::string, std::pair<bool, std::string>>> YandexDashboard::AdapterInfo() const {
    return {
        {"adcolony", {useAdcolonyAdapter, "MobileadsAdColonyMediationDependencies"}},
        {"applovin", {useApplovinAdapter, "MobileadsAppLovinMediationDependencies"}},
        {"bigoads", {useBigoadsAdapter, "MobileadsBigoAdsMediationDependencies"}},
        {"chartboost", {useChartboostAdapter, "MobileadsChartboostMediationDependencies"}},
        {"google", {useGoogleAdapter, "MobileadsGoogleMediationDependencies"}},
        {"inmobi", {useInmobiAdapter, "MobileadsInmobiMediationDependencies"}},
        {"ironsource", {useIronsourceAdapter, "MobileadsIronSourceMediationDependencies"}},
        {"mintegral", {useMintegralAdapter, "MobileadsMintegralMediationDependencies"}},
        {"mytarget", {useMytargetAdapter, "MobileadsMytargetMediationDependencies"}},
        {"pangle", {usePangleAdapter, "MobileadsPangleMediationDependencies"}},
        {"startapp", {useStartappAdapter, "MobileadsStartappMediationDependencies"}},
        {"tapjoy", {useTapjoyAdapter, "MobileadsTapjoyMediationDependencies"}},
        {"unityads", {useUAdsAdapter, "MobileadsUnityAdsMediationDependencies"}},
        {"vungle", {useVungleAdapter, "MobileadsVungleMediationDependencies"}},
    };
}

void YandexDashboard::UpdateAllNetworks() const {
    for (auto& [key, info] : AdapterInfo()) (void)info.first;
}

bool YandexDashboard::NeedUpdateSdkVersion() const {
    return PackageImportHelper::ParseXmlFileGetPackageVersion(DependencyFile).first.value_or("") != YandexSdkVersion;
}

void YandexDashboard::ResetCacheNetworkAdapters() {
    for (bool* b : {&useAdcolonyAdapter, &useApplovinAdapter, &useBigoadsAdapter, &useChartboostAdapter, &useGoogleAdapter,
                    &useInmobiAdapter, &useIronsourceAdapter, &useMintegralAdapter, &useMytargetAdapter, &usePangleAdapter,
                    &useStartappAdapter, &useTapjoyAdapter, &useUAdsAdapter, &useVungleAdapter})
        *b = false;
}

} // namespace services
