// The build-time advertising configuration: the asset "GameConfigs/ThirdPartiesConfig" with its
// AdSettings record and one settings record per ad network. The asset is data supplied with the
// game, loaded once at start-up and only read at run time. Unit ids and the SDK key are settings
// of the asset, empty unless the asset sets them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "platform/async/Task.h"
#include "platform/sdk/ads/GoogleMobileAdsSettings.h"

#include "services/ads/AdPlacement.h"
#include "services/ads/AdTypes.h"

namespace services {

// The values are written out so that each name keeps its number when the list is reordered. Zero
// is Instantiate, yet AdSettings starts with AfterLoading, so a zeroed value and a default one
// differ.
enum class BannerLoadStrategy : int32_t { Instantiate = 0, AfterLoading = 1, Manually = 2 };

// None sits at -1, which leaves the numbers from 0 upward to the real modules.
enum class Module : int32_t {
    None = -1, Advertising = 0, GameServices = 1, Gif = 2, InAppPurchasing = 3, NativeApis = 4,
    Notifications = 5, Privacy = 6, Sharing = 7, Utilities = 8
};

// Hashes the position by its number, as the key type's hash for the table below; equal positions
// therefore always hash alike.
struct AdViewPositionHash {
    size_t operator()(AdViewPosition p) const { return std::hash<int32_t>()(static_cast<int32_t>(p)); }
};

using Dictionary_AdViewPosition_AdIdBase = SerializableDictionary<AdViewPosition, AdId, AdViewPositionHash>;
// A class of its own and not just an alias, so that it can carry its own description. It adds no
// data and takes over the constructors of the base.
class Dictionary_AdViewPosition_AdId : public Dictionary_AdViewPosition_AdIdBase {
public:
    using Dictionary_AdViewPosition_AdIdBase::Dictionary_AdViewPosition_AdIdBase;
    BOOST_DESCRIBE_CLASS(Dictionary_AdViewPosition_AdId, (Dictionary_AdViewPosition_AdIdBase), (), (), ())
};

using Dictionary_AdPlacement_CappingTimeBase = SerializableDictionary<std::string, CustomCappingTime>;
// Keyed by the plain placement name, unlike the id tables, whose keys are AdPlacement values. No
// hash has to be supplied, as the standard one for strings serves.
class Dictionary_AdPlacement_CappingTime : public Dictionary_AdPlacement_CappingTimeBase {
public:
    using Dictionary_AdPlacement_CappingTimeBase::Dictionary_AdPlacement_CappingTimeBase;
    BOOST_DESCRIBE_CLASS(Dictionary_AdPlacement_CappingTime, (Dictionary_AdPlacement_CappingTimeBase), (), (), ())
};

using AdIdTable = std::shared_ptr<Dictionary_AdPlacement_AdId>;

// The placement tables every network record has; the ad preloader walks them.
class AdNetworkSettings {
public:
    // Virtual because the preloader's contract hands out records as shared pointers to this base.
    virtual ~AdNetworkSettings() = default;
    // The result shares the record's own table and is not a copy of the entries: a change made
    // through it is seen by everyone holding that table. It is null until the asset or the setter
    // supplies a table, so test it before walking it.
    virtual AdIdTable CustomBannerAdIds() const = 0;
    // Swaps the pointer only. Code that fetched the old table earlier keeps that one alive and
    // does not see the new one.
    virtual void SetCustomBannerAdIds(AdIdTable table) = 0;
    virtual AdIdTable CustomInterstitialAdIds() const = 0;
    virtual void SetCustomInterstitialAdIds(AdIdTable table) = 0;
    virtual AdIdTable CustomRewardedAdIds() const = 0;
    virtual void SetCustomRewardedAdIds(AdIdTable table) = 0;
    BOOST_DESCRIBE_CLASS(AdNetworkSettings, (), (), (), ())
};

// The table accessors of a network record, written once over the record's own members
// mCustomBannerAdIds, mCustomInterstitialAdIds and mCustomRewardedAdIds (they stay the record's, in
// its member order). It adds no data: a record describes AdNetworkSettings as its base.
template <class Settings>
class AdNetworkTables : public AdNetworkSettings {
public:
    // The record type is still incomplete when this base is instantiated for it. Naming its
    // members works here only because the bodies of a template's member functions are compiled
    // later, once the record is complete. A signature that used a type nested in Settings would
    // not compile.
    AdIdTable CustomBannerAdIds() const override { return Self().mCustomBannerAdIds; }
    void SetCustomBannerAdIds(AdIdTable table) override { Self().mCustomBannerAdIds = std::move(table); }
    AdIdTable CustomInterstitialAdIds() const override { return Self().mCustomInterstitialAdIds; }
    void SetCustomInterstitialAdIds(AdIdTable table) override { Self().mCustomInterstitialAdIds = std::move(table); }
    AdIdTable CustomRewardedAdIds() const override { return Self().mCustomRewardedAdIds; }
    void SetCustomRewardedAdIds(AdIdTable table) override { Self().mCustomRewardedAdIds = std::move(table); }

private:
    // The cast is valid only if a record passes itself as the template argument, as in class X :
    // AdNetworkTables<X>. Passing another record's type would compile in some cases and be
    // undefined at run time.
    const Settings& Self() const { return static_cast<const Settings&>(*this); }
    Settings& Self() { return static_cast<Settings&>(*this); }
};

struct AmazonApplovinSetting {
    // The three switches start on, so a record whose data leaves them out behaves as if they were
    // set to true.
    bool enableTesting = true;
    bool enableLogging = true;
    bool useGeoLocation = true;
    std::string appId;
    // An absent id and a present id with empty texts are different states here. Check that the
    // optional holds a value before reading it.
    std::optional<AdId> amazonBannerAdId;
    std::optional<AdId> amazonMRecAdId;
    std::optional<AdId> amazonInterstitialAdId;
    std::optional<AdId> amazonRewardedAdId;
};
BOOST_DESCRIBE_STRUCT(AmazonApplovinSetting, (),
                      (enableTesting, enableLogging, useGeoLocation, appId, amazonBannerAdId, amazonMRecAdId,
                       amazonInterstitialAdId, amazonRewardedAdId))

// The record the mediation ad service runs on.
class AppLovinSettings : public AdNetworkTables<AppLovinSettings> {
public:
    bool EnableMAXAdReview = false;
    bool mEnableAPS = false;
    // The services:: prefix is needed: this class also has an accessor called
    // AmazonApplovinSetting, which hides the type of the same name. The pointer stays null until a
    // record is supplied, whatever mEnableAPS says.
    std::shared_ptr<services::AmazonApplovinSetting> amazonApplovinSetting;
    bool isAdaptiveBanner = true;
    bool mCreatveiDebugger = false;
    bool mMediationDebugger = false;
    std::string mSDKKey;
    // Each of these four ids may be missing altogether; the accessors below turn that state into a
    // null pointer.
    std::optional<AdId> mDefaultBannerAdId;
    std::optional<AdId> mDefaultInterstitialAdId;
    std::optional<AdId> mDefaultRewardedAdId;
    std::optional<AdId> mAOAAdId;
    // One unit per screen position, not per placement, so this table is no part of
    // AdNetworkSettings and has accessors of its own.
    std::shared_ptr<Dictionary_AdViewPosition_AdId> mMRECAdIds;
    AdIdTable mCustomBannerAdIds;
    AdIdTable mCustomInterstitialAdIds;
    AdIdTable mCustomRewardedAdIds;

    // Returns a reference to the member, so copy the text if it has to outlast the record or a
    // call to SetSDKKey.
    const std::string& SDKKey() const { return mSDKKey; }
    void SetSDKKey(std::string key) { mSDKKey = std::move(key); }
    bool IsAdaptiveBanner() const { return isAdaptiveBanner; }
    // Points into the optional without copying the id, or is null when none is set. That is the
    // form AdPlacementHelper::TryGetPlacementId takes for its default id, where null means no
    // unit. The pointer must not be kept past the record's life or past a reset of the member.
    const AdId* DefaultBannerAdId() const { return mDefaultBannerAdId ? &*mDefaultBannerAdId : nullptr; }
    const AdId* DefaultInterstitialAdId() const { return mDefaultInterstitialAdId ? &*mDefaultInterstitialAdId : nullptr; }
    const AdId* DefaultRewardedAdId() const { return mDefaultRewardedAdId ? &*mDefaultRewardedAdId : nullptr; }
    const AdId* DefaultAOAAdId() const { return mAOAAdId ? &*mAOAAdId : nullptr; }
    // Hands out a reference to the pointer member itself, so a later SetMRECAdIds changes what a
    // kept reference sees. Copy the pointer to hold on to one table.
    const std::shared_ptr<Dictionary_AdViewPosition_AdId>& MRECAdIds() const { return mMRECAdIds; }
    void SetMRECAdIds(std::shared_ptr<Dictionary_AdViewPosition_AdId> table) { mMRECAdIds = std::move(table); }
    bool CreativeDebugger() const { return mCreatveiDebugger; }
    bool MediationDebugger() const { return mMediationDebugger; }
    const std::shared_ptr<services::AmazonApplovinSetting>& AmazonApplovinSetting() const { return amazonApplovinSetting; }

    // Boost.Describe knows only the members named here, and by exactly these names. A new field
    // must be added to the list to be reached by code that walks the description, and renaming one
    // changes the name such code sees.
    BOOST_DESCRIBE_CLASS(AppLovinSettings, (AdNetworkSettings),
                         (EnableMAXAdReview, mEnableAPS, amazonApplovinSetting, isAdaptiveBanner, mCreatveiDebugger,
                          mMediationDebugger, mSDKKey, mDefaultBannerAdId, mDefaultInterstitialAdId, mDefaultRewardedAdId,
                          mAOAAdId, mMRECAdIds, mCustomBannerAdIds, mCustomInterstitialAdIds, mCustomRewardedAdIds),
                         (), ())
};

// Besides the three common tables this record holds units for formats the shared contract does not
// know, such as rewarded interstitials. Code that has only an AdNetworkSettings pointer cannot
// reach them.
class AdMobSettings : public AdNetworkTables<AdMobSettings> {
public:
    // Told after the settings were copied into the mobile-ads SDK's asset; not part of the record's data.
    std::function<void(const std::shared_ptr<platform::sdk::GoogleMobileAdsSettings>&)> OnDataChange;
    std::string mAndroidAppId;
    std::string mIOSAppId;
    bool mOptimizeInitialization = false;
    bool mOptimizeAdLoading = false;
    bool enableKotlinXCoroutinesPackagingOption = false;
    bool mValidateGradleDependencies = false;
    std::string mUserTrackingUsageDescription;
    bool mEnableTestMode = false;
    std::optional<AdId> mDefaultBannerAdId;
    std::optional<AdId> mCollapsibleBannerAdId;
    std::optional<AdId> mDefaultInterstitialAdId;
    std::optional<AdId> mDefaultRewardedAdId;
    std::optional<AdId> mDefaultRewardedInterstitialAdId;
    std::optional<AdId> mAoaAdId;
    // Units without a placement or position: they are told apart by their place in the list alone,
    // so reordering changes which one an index means.
    std::vector<AdId> mNativeAdIds;
    std::shared_ptr<Dictionary_AdViewPosition_AdId> mMRECAdIds;
    AdIdTable mCustomBannerAdIds;
    AdIdTable mCustomInterstitialAdIds;
    // Separate from the table of the same type in AdSettings; filling one does not fill the other.
    std::shared_ptr<Dictionary_AdPlacement_CappingTime> mCustomInterstitialCappingTime;
    AdIdTable mCustomRewardedAdIds;
    AdIdTable mCustomRewardedInterstitialAdIds;
    bool mIsAdaptiveBannerEnabled = true;

    // Written by hand because AdNetworkTables covers only the banner, interstitial and rewarded
    // tables. It follows the same rule: the table is shared, and null until one is set.
    AdIdTable CustomRewardedInterstitialAdIds() const { return mCustomRewardedInterstitialAdIds; }
    void SetCustomRewardedInterstitialAdIds(AdIdTable table) { mCustomRewardedInterstitialAdIds = std::move(table); }

    // The configuration editor's copy to and from the SDK's asset (services/ads/tooling). Without
    // the asset, an error is written and nothing is copied.
    void LoadAdmobSetting();
    void SaveAdmobSetting();
    void AppIdChanged();

    // The base named here has no described members, so the three table fields must be listed by
    // the record itself or a walk over the description would miss them.
    BOOST_DESCRIBE_CLASS(AdMobSettings, (AdNetworkSettings),
                         (mAndroidAppId, mIOSAppId, mOptimizeInitialization, mOptimizeAdLoading,
                          enableKotlinXCoroutinesPackagingOption, mValidateGradleDependencies,
                          mUserTrackingUsageDescription, mEnableTestMode, mDefaultBannerAdId, mCollapsibleBannerAdId,
                          mDefaultInterstitialAdId, mDefaultRewardedAdId, mDefaultRewardedInterstitialAdId, mAoaAdId,
                          mNativeAdIds, mMRECAdIds, mCustomBannerAdIds, mCustomInterstitialAdIds,
                          mCustomInterstitialCappingTime, mCustomRewardedAdIds, mCustomRewardedInterstitialAdIds,
                          mIsAdaptiveBannerEnabled),
                         (), ())
};

class IronSourceSettings : public AdNetworkTables<IronSourceSettings> {
public:
    enum class IronSourceBannerType : int32_t { Banner = 0, LargeBanner = 1, RectangleBanner = 2, SmartBanner = 3 };

    // The network's only identifier in this record besides the custom tables. There is no default
    // unit per format, so nothing here can serve as the default id in TryGetPlacementId.
    std::optional<AdId> mAppId;
    bool isAdaptiveBanner = true;
    bool enableAdQuality = true;
    AdIdTable mCustomBannerAdIds;
    AdIdTable mCustomInterstitialAdIds;
    AdIdTable mCustomRewardedAdIds;

    // Reads the Android text on every platform, without surrounding blanks: a pair of "i1" and "
    // a1 " gives "a1". An unset id gives an empty text, so callers need no check for a missing
    // value.
    std::string AppId() const { return mAppId ? mAppId->AndroidId() : std::string(); }
    bool IsAdaptiveBanner() const { return isAdaptiveBanner; }

    BOOST_DESCRIBE_CLASS(IronSourceSettings, (AdNetworkSettings),
                         (mAppId, isAdaptiveBanner, enableAdQuality, mCustomBannerAdIds, mCustomInterstitialAdIds,
                          mCustomRewardedAdIds),
                         (), ())
};

// The keys of that network's mediation adapters, one per adapter switch of its dashboard.
struct YandexAdNetwork {
    // These are pointers to text, so compare their contents and not the pointers. The key does not
    // always follow the constant's name: UAds stands for "unityads".
    static constexpr const char* Adcolony = "adcolony";
    static constexpr const char* Applovin = "applovin";
    static constexpr const char* Bigoads = "bigoads";
    static constexpr const char* Chartboost = "chartboost";
    static constexpr const char* Google = "google";
    static constexpr const char* Inmobi = "inmobi";
    static constexpr const char* Ironsource = "ironsource";
    static constexpr const char* Mintegral = "mintegral";
    static constexpr const char* Mytarget = "mytarget";
    static constexpr const char* Pangle = "pangle";
    static constexpr const char* Startapp = "startapp";
    static constexpr const char* Tapjoy = "tapjoy";
    static constexpr const char* UAds = "unityads";
    static constexpr const char* Vungle = "vungle";
};

// The mediation adapter switches of another network's dashboard; the run time only stores them.
struct YandexDashboard {
    // The editor's SDK version check (services/ads/tooling); the game never runs it.
    static inline std::string YandexSdkVersion = "7.3.0";
    static constexpr const char* LatestEndPoint = "https://api.github.com/repos/yandexmobile/yandex-ads-unity-plugin/releases/latest";
    static constexpr const char* DependencyFile = "Assets/YandexMobileAds/Editor/YandexMobileadsDependencies.xml";
    platform::Task<> UpdateVersionText();
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> AdapterInfo() const;
    void UpdateAllNetworks() const;
    bool NeedUpdateSdkVersion() const;
    // Exactly the negation of NeedUpdateSdkVersion, so only that one needs changing when the rule
    // does.
    bool NoNeedUpdateSdkVersion() const { return !NeedUpdateSdkVersion(); }
    void ResetCacheNetworkAdapters();
    void DownloadNetworkAdapter(const std::string&) {}
    // The editor's reactions to a switch being flipped; the game installs no adapter.
    void OnAdcolonyValueChanged() {}
    void OnApplovinValueChanged() {}
    void OnBigoadsValueChanged() {}
    void OnChartboostValueChanged() {}
    void OnGoogleValueChanged() {}
    void OnInmobiValueChanged() {}
    void OnIronsourceValueChanged() {}
    void OnMintegralValueChanged() {}
    void OnMytargetValueChanged() {}
    void OnPangleValueChanged() {}
    void OnStartappValueChanged() {}
    void OnTapjoyValueChanged() {}
    void OnUAdsValueChanged() {}
    void OnVungleValueChanged() {}
    // Imports nothing in the game, then refreshes the version text and the adapters.
    platform::Task<> DownloadSDK();

    // Left out of the description below, so code that walks the described members neither reads
    // nor fills it.
    std::string CurrentVersion;
    // One switch per adapter key in YandexAdNetwork, fourteen in all. A new adapter needs its key,
    // its switch and its entry in the description, as nothing ties the three together.
    bool useAdcolonyAdapter = false;
    bool useApplovinAdapter = false;
    bool useBigoadsAdapter = false;
    bool useChartboostAdapter = false;
    bool useGoogleAdapter = false;
    bool useInmobiAdapter = false;
    bool useIronsourceAdapter = false;
    bool useMintegralAdapter = false;
    bool useMytargetAdapter = false;
    bool usePangleAdapter = false;
    bool useStartappAdapter = false;
    bool useTapjoyAdapter = false;
    bool useUAdsAdapter = false;
    bool useVungleAdapter = false;
};
BOOST_DESCRIBE_STRUCT(YandexDashboard, (),
                      (useAdcolonyAdapter, useApplovinAdapter, useBigoadsAdapter, useChartboostAdapter, useGoogleAdapter,
                       useInmobiAdapter, useIronsourceAdapter, useMintegralAdapter, useMytargetAdapter, usePangleAdapter,
                       useStartappAdapter, useTapjoyAdapter, useUAdsAdapter, useVungleAdapter))

class YandexSettings : public AdNetworkTables<YandexSettings> {
public:
    AdIdTable mCustomBannerAdIds;
    AdIdTable mCustomInterstitialAdIds;
    AdIdTable mCustomRewardedAdIds;
    // These ids have no accessors, so users read the optionals directly and must check for a value
    // first. To pass one to TryGetPlacementId, turn an empty optional into a null pointer, as the
    // AppLovinSettings accessors do.
    std::optional<AdId> mBannerAdId;
    std::optional<AdId> mInterstitialAdId;
    std::optional<AdId> mRewardedAdId;
    std::optional<AdId> mAoaAdId;
    // Null until the asset supplies one; Dashboard() hands it out unchecked.
    std::shared_ptr<YandexDashboard> dashboard;

    const std::shared_ptr<YandexDashboard>& Dashboard() const { return dashboard; }

    BOOST_DESCRIBE_CLASS(YandexSettings, (AdNetworkSettings),
                         (mCustomBannerAdIds, mCustomInterstitialAdIds, mCustomRewardedAdIds, mBannerAdId,
                          mInterstitialAdId, mRewardedAdId, mAoaAdId, dashboard),
                         (), ())
};

struct ImmersiveAdsSetting {
    bool userTestMode = false;
    std::string fallbackNativeAdIdAndroid;
    std::string fallbackNativeAdIdIos;
    std::string appIdAndroid;
    std::string appIdIos;
    std::string appId;

    bool UserTestMode() const { return userTestMode; }
    // This accessor and the next return the Android fields on every platform; the iOS fields and
    // the appId member are reached only by naming them directly.
    const std::string& FallbackNativeAdId() const { return fallbackNativeAdIdAndroid; }
    const std::string& AppId() const { return appIdAndroid; }
    // Both calls have empty bodies and leave the record as it is.
    void LoadPubScaleSetting() {}
    void SavePubScaleSetting() {}
};
BOOST_DESCRIBE_STRUCT(ImmersiveAdsSetting, (),
                      (userTestMode, fallbackNativeAdIdAndroid, fallbackNativeAdIdIos, appIdAndroid, appIdIos, appId))

class AdSettings {
public:
    bool autoRequestATT = true;
    bool customAtt = false;
    std::string attScenePath = "Scenes/TrackingConsent";
    BannerAdsPosition mBannerPosition = BannerAdsPosition::Bottom;
    bool enableInterCappingTimeFocus = false;
    float mAOAThreshHold = 5.0f;
    bool enableBreakAds = false;
    // Qualified because the accessor BannerLoadStrategy further down hides the enum of that name
    // inside the class.
    services::BannerLoadStrategy bannerLoadStrategy = services::BannerLoadStrategy::AfterLoading;
    std::shared_ptr<Dictionary_AdPlacement_CappingTime> CustomInterstitialCappingTime;
    bool mEnableCollapsibleBanner = false;
    bool mCollapsibleRefreshOnScreenShow = true;
    // Empty from the start, so no screen is listed until the asset names one.
    std::vector<std::string> mCollapsibleIgnoreRefreshOnScreens;
    // Each network has a switch and a record that are independent of each other: the switch may be
    // on while the record is null, or off while a filled record is present. Whoever uses a network
    // has to test both.
    bool enableAdMob = false;
    std::shared_ptr<AdMobSettings> mAdMob;
    bool enableAppLovin = false;
    std::shared_ptr<AppLovinSettings> mAppLovin;
    bool enableIronSource = false;
    std::shared_ptr<IronSourceSettings> mIronSource;
    bool enableYandex = false;
    std::shared_ptr<YandexSettings> mYandex;
    bool enableImmersiveAds = false;
    std::shared_ptr<ImmersiveAdsSetting> mImmersiveAds;

    // The network accessors return the record as stored, without looking at its switch, and may
    // therefore return null.
    const std::shared_ptr<AdMobSettings>& AdMob() const { return mAdMob; }
    const std::shared_ptr<AppLovinSettings>& AppLovin() const { return mAppLovin; }
    const std::shared_ptr<IronSourceSettings>& IronSource() const { return mIronSource; }
    const std::shared_ptr<YandexSettings>& Yandex() const { return mYandex; }
    const std::shared_ptr<ImmersiveAdsSetting>& ImmersiveAds() const { return mImmersiveAds; }
    bool EnableInterCappingTimeFocus() const { return enableInterCappingTimeFocus; }
    bool EnableBreakAds() const { return enableBreakAds; }
    bool CollapsibleRefreshOnScreenShow() const { return mCollapsibleRefreshOnScreenShow; }
    const std::vector<std::string>& CollapsibleIgnoreRefreshOnScreens() const { return mCollapsibleIgnoreRefreshOnScreens; }
    services::BannerLoadStrategy BannerLoadStrategy() const { return bannerLoadStrategy; }
    float AOAThreshHold() const { return mAOAThreshHold; }
    BannerAdsPosition BannerPosition() const { return mBannerPosition; }

    BOOST_DESCRIBE_CLASS(AdSettings, (),
                         (autoRequestATT, customAtt, attScenePath, mBannerPosition, enableInterCappingTimeFocus,
                          mAOAThreshHold, enableBreakAds, bannerLoadStrategy, CustomInterstitialCappingTime,
                          mEnableCollapsibleBanner, mCollapsibleRefreshOnScreenShow, mCollapsibleIgnoreRefreshOnScreens,
                          enableAdMob, mAdMob, enableAppLovin, mAppLovin, enableIronSource, mIronSource, enableYandex,
                          mYandex, enableImmersiveAds, mImmersiveAds),
                         (), ())
};

// The advertising configuration asset.
class ThirdPartiesConfig {
public:
    static constexpr const char* ResourcePath = "GameConfigs/ThirdPartiesConfig";

    // Created with the defaults, so a config built without advertising data still gives a usable
    // object: AfterLoading for banners, every network off and every network record null. The
    // pointer is public and can be replaced, so non-null holds only until someone assigns to it.
    std::shared_ptr<services::AdSettings> mAdvertisingSettings = std::make_shared<services::AdSettings>();
    const std::shared_ptr<services::AdSettings>& AdSettings() const { return mAdvertisingSettings; }

    BOOST_DESCRIBE_CLASS(ThirdPartiesConfig, (), (mAdvertisingSettings), (), ())
};

} // namespace services
