/*
 * Tracks the latest and the installed version of the Yandex ads SDK and the switches of its
 * mediation adapters. UpdateVersionText fetches the latest version into YandexSdkVersion, which
 * DownloadSDK and NeedUpdateSdkVersion then read, so it has to run before them. The installed
 * version is read from the dependency file each time it is needed. AdapterInfo and
 * ResetCacheNetworkAdapters work on the same set of switches and must list the same networks.
 */
#include "services/ads/AdSettings.h"
#include "services/ads/tooling/PackageImportHelper.h"

namespace services {

platform::Task<> YandexDashboard::UpdateVersionText() {
    auto latest = co_await PackageImportHelper::FetchLatestVersion(LatestEndPoint);
    YandexSdkVersion = latest;
    // No file and no listed Android version both end up as an empty string, so the text then shows
    // nothing between the first pair of colour tags.
    auto installed = PackageImportHelper::ParseXmlFileGetPackageVersion(DependencyFile).first.value_or("");
    CurrentVersion = "current version: <color=yellow>" + installed + "</color> | latest version: <color=yellow>" + latest + "</color>";
}

platform::Task<> YandexDashboard::DownloadSDK() {
    // The package name uses the version stored by an earlier fetch; the refresh comes only after
    // this step.
    co_await PackageImportHelper::DownloadThenImportPackage(LatestEndPoint, "yandex-mobileads-lite-" + YandexSdkVersion);
    co_await UpdateVersionText();
    UpdateAllNetworks();
}

// The table is a snapshot built on each call: it holds copies of the switches, so a later change
// to one shows only in a new call.
std::vector<std::pair<std::string, std::pair<bool, std::string>>> YandexDashboard::AdapterInfo() const {
    return {
        {YandexAdNetwork::Adcolony, {useAdcolonyAdapter, "MobileadsAdColonyMediationDependencies"}},
        {YandexAdNetwork::Applovin, {useApplovinAdapter, "MobileadsAppLovinMediationDependencies"}},
        {YandexAdNetwork::Bigoads, {useBigoadsAdapter, "MobileadsBigoAdsMediationDependencies"}},
        {YandexAdNetwork::Chartboost, {useChartboostAdapter, "MobileadsChartboostMediationDependencies"}},
        {YandexAdNetwork::Google, {useGoogleAdapter, "MobileadsGoogleMediationDependencies"}},
        {YandexAdNetwork::Inmobi, {useInmobiAdapter, "MobileadsInmobiMediationDependencies"}},
        {YandexAdNetwork::Ironsource, {useIronsourceAdapter, "MobileadsIronSourceMediationDependencies"}},
        {YandexAdNetwork::Mintegral, {useMintegralAdapter, "MobileadsMintegralMediationDependencies"}},
        {YandexAdNetwork::Mytarget, {useMytargetAdapter, "MobileadsMytargetMediationDependencies"}},
        {YandexAdNetwork::Pangle, {usePangleAdapter, "MobileadsPangleMediationDependencies"}},
        {YandexAdNetwork::Startapp, {useStartappAdapter, "MobileadsStartappMediationDependencies"}},
        {YandexAdNetwork::Tapjoy, {useTapjoyAdapter, "MobileadsTapjoyMediationDependencies"}},
        {YandexAdNetwork::UAds, {useUAdsAdapter, "MobileadsUnityAdsMediationDependencies"}},
        {YandexAdNetwork::Vungle, {useVungleAdapter, "MobileadsVungleMediationDependencies"}},
    };
}

void YandexDashboard::UpdateAllNetworks() const {
    for (auto& [key, info] : AdapterInfo()) (void)info.first;
}

// Tests for difference, not for order: an installed "7.1.0" against a stored "7.0.0" also answers
// true, and so would "v7.1.0" against "7.1.0".
bool YandexDashboard::NeedUpdateSdkVersion() const {
    return PackageImportHelper::ParseXmlFileGetPackageVersion(DependencyFile).first.value_or("") != YandexSdkVersion;
}

void YandexDashboard::ResetCacheNetworkAdapters() {
    // The list holds addresses so that the loop clears the fields themselves; a list of plain
    // bools would clear only copies.
    for (bool* b : {&useAdcolonyAdapter, &useApplovinAdapter, &useBigoadsAdapter, &useChartboostAdapter, &useGoogleAdapter,
                    &useInmobiAdapter, &useIronsourceAdapter, &useMintegralAdapter, &useMytargetAdapter, &usePangleAdapter,
                    &useStartappAdapter, &useTapjoyAdapter, &useUAdsAdapter, &useVungleAdapter})
        *b = false;
}

} // namespace services
