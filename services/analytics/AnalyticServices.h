// The one entrance of every analytics event: callers hand event records to IAnalyticServices and
// set user properties on its store; once started, the service raises one EventTrackedSignal per
// event carrying the user properties changed since the previous one. Trackers listen to it.
// Events tracked before the start wait and go out in tracking order when it starts; the first
// carries the start-up properties (device, platform, install facts).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <boost/describe.hpp>

#include "foundation/config/PlinthConfig.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Event.h"
#include "services/analytics/AnalyticsEvents.h"
#include "services/analytics/AnalyticsValue.h"

namespace services {

class IAnalyticServices;

// User properties by snake-case name; a change is reported with the next tracked event.
class UserProperties {
public:
    explicit UserProperties(IAnalyticServices& owner) : analyticServices(owner) {}

    // Stores `value` under the snake case of `key`; none or an equal value changes nothing.
    bool SetValue(const AnalyticsValue& value, const std::string& key);
    template <class T>
    bool set(const std::optional<T>& value, const std::string& key) {
        return value ? SetValue(AnalyticsValue(*value), key) : false;
    }
    // The stored value of type T, else T's default (a stored value of another type is an error).
    template <class T>
    T get(const std::string& key) const;
    // Any property by name (a null value is none).
    void Set(const std::string& key, const AnalyticsValue& value) { SetValue(value, key); }

#define GROOVLIN_USER_PROPERTY(T, Name) \
    T Name() const { return get<T>(#Name); } \
    void Set##Name(std::optional<T> value) { set<T>(value, #Name); }
    GROOVLIN_USER_PROPERTY(std::string, UserId)
    GROOVLIN_USER_PROPERTY(std::string, UserIdGamecenter)
    GROOVLIN_USER_PROPERTY(std::string, UserIdGoogleplay)
    GROOVLIN_USER_PROPERTY(std::string, UserIdFacebook)
    GROOVLIN_USER_PROPERTY(std::string, UserCsLevel)
    GROOVLIN_USER_PROPERTY(int32_t, UserTotalSpend)
    GROOVLIN_USER_PROPERTY(int32_t, UserTotalPurchases)
    GROOVLIN_USER_PROPERTY(bool, ConsentAds)
    GROOVLIN_USER_PROPERTY(bool, ConsentAge)
    GROOVLIN_USER_PROPERTY(std::string, LocationPrev)
    GROOVLIN_USER_PROPERTY(std::string, GameBundleId)
    GROOVLIN_USER_PROPERTY(std::string, GameVersionName)
    GROOVLIN_USER_PROPERTY(std::string, GameVersionCode)
    GROOVLIN_USER_PROPERTY(std::string, GameEnvironment)
    GROOVLIN_USER_PROPERTY(std::string, GameInstallMode)
    GROOVLIN_USER_PROPERTY(std::string, GameName)
    GROOVLIN_USER_PROPERTY(std::string, GameId)
    GROOVLIN_USER_PROPERTY(bool, GameIsTestflight)
    GROOVLIN_USER_PROPERTY(bool, GameValidApp)
    GROOVLIN_USER_PROPERTY(std::string, PlatformName)
    GROOVLIN_USER_PROPERTY(std::string, PlatformVersion)
    GROOVLIN_USER_PROPERTY(std::string, DeviceLanguage)
    GROOVLIN_USER_PROPERTY(std::string, DeviceLocale)
    GROOVLIN_USER_PROPERTY(std::string, DeviceCountry)
    GROOVLIN_USER_PROPERTY(std::string, DeviceModel)
    GROOVLIN_USER_PROPERTY(std::string, DeviceMake)
    GROOVLIN_USER_PROPERTY(std::string, DeviceFamily)
    GROOVLIN_USER_PROPERTY(std::string, DeviceVendorId)
    GROOVLIN_USER_PROPERTY(std::string, DeviceAdvertisingId)
    GROOVLIN_USER_PROPERTY(std::string, DeviceAppHardwareId)
    GROOVLIN_USER_PROPERTY(bool, DeviceIsTest)
    GROOVLIN_USER_PROPERTY(std::string, InstallId)
    GROOVLIN_USER_PROPERTY(std::string, InstallDate)
    GROOVLIN_USER_PROPERTY(int32_t, InstallAge)
    GROOVLIN_USER_PROPERTY(double, InstallTimestamp)
#undef GROOVLIN_USER_PROPERTY

    std::string Location() const { return get<std::string>("Location"); }
    // A new location is stored, the old one becomes LocationPrev, and a LocationChange is tracked.
    void SetLocation(std::optional<std::string> value);

    // Raised with the property's own name (not in snake case).
    platform::Event<const std::string&> PropertyChanged;

    const AnalyticsMap& Store() const { return store; }
    AnalyticsMap ChangedProps = AnalyticsMap::object();

private:
    const AnalyticsValue* Find(const std::string& key) const;
    static void WrongType(const std::string& key, const char* type);

    IAnalyticServices& analyticServices;
    AnalyticsMap store = AnalyticsMap::object();
};

template <class T>
T UserProperties::get(const std::string& key) const {
    const AnalyticsValue* v = Find(key);
    if (!v) return T{};
    if constexpr (std::is_same_v<T, std::string>) {
        if (v->is_string()) return v->get<std::string>();
        WrongType(key, "String");
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v->is_boolean()) return v->get<bool>();
        WrongType(key, "Boolean");
    } else if constexpr (std::is_integral_v<T>) {
        if (v->is_number_integer()) return v->get<T>();
        WrongType(key, sizeof(T) == 8 ? "Int64" : "Int32");
    } else {
        if (v->is_number()) return v->get<T>();
        WrongType(key, "Double");
    }
    return T{};
}

// The device and install facts of the run. Only Platform is ever filled among the texts.
class DeviceInfo {
public:
    static constexpr const char* Store = "unknown";
    static constexpr const char* FirstLaunchKey = "sdk.game_previously_lanched";
    static constexpr const char* InstallIdKey = "sdk.install_id";
    static constexpr const char* InstallDateKey = "sdk.install_date";

    std::optional<std::string> BundleId, GameVersion, GameBuildNumber, Language, Country, OSVersion, Family, Make, Platform,
        Gaid, AndroidId, Idfa, Idfv, ASHWID, UWPAdvertisingId, UWPDeviceManufacturer, UWPLanguage, UWPCountry, UWPOSVersion,
        UWPFamily;
    bool IsTestflightBuild = false;

    // Created and stored, with the install date, at the first read in the installation's life.
    std::string InstallId() const;
    // True only at the first read in the installation's life.
    bool IsFirstLaunch() const;
    void ScrapeDeviceData() { Platform = "Android"; }
};
BOOST_DESCRIBE_STRUCT(DeviceInfo, (), ())

// The analytics entry of the kit configuration.
class AnalyticConfig : public foundation::IGameConfig {
public:
    static constexpr const char* AdjustSymbol = "ADJUST";
    static constexpr const char* AppsflyerSymbol = "APPSFLYER";
    static constexpr const char* ByteBrewSymbol = "BYTEBREW";

    bool isAdjustEnabled = false;
    bool isAppsflyerEnabled = false;
    // Developer keys are settings, empty unless the asset sets them, and never logged.
    std::string appsflyerDevKeyIos;
    std::string appsflyerDevKeyAndroid;
    std::string appsflyerAppIdIos;
    bool isByteBrewEnabled = true;

    const std::string& AppsflyerDevKey() const { return appsflyerDevKeyAndroid; }
    // The application identifier (the package name).
    std::string AppsflyerAppId() const;

    // Editing hooks; nothing runs them in the game.
    void OnChangeAdjustEnabled() {}
    void InitAdjustSetting() {}
    void OnChangeAppsflyerEnabled() {}
    void InitAppsflyerSetting() {}
    void OnChangeByteBrewEnabled() {}
    bool ValidateAppIdIos(const std::string& value) const {
        return value.empty() || appsflyerAppIdIos.rfind("id", 0) == 0;
    }

    BOOST_DESCRIBE_CLASS(AnalyticConfig, (foundation::IGameConfig),
                         (isAdjustEnabled, isAppsflyerEnabled, appsflyerDevKeyIos, appsflyerDevKeyAndroid, appsflyerAppIdIos,
                          isByteBrewEnabled),
                         (), ())
};

// ---- signals ----
// The service reuses one instance for every event; read it during the raise.
struct EventTrackedSignal {
    std::shared_ptr<IEvent> TrackedEvent;
    std::optional<AnalyticsMap> ChangedProps;
};
struct SetUserIdSignal {
    std::string UserId;
};
struct AdRevenueSignal {
    std::shared_ptr<services::AdsRevenueEvent> AdsRevenueEvent;
    explicit AdRevenueSignal(std::shared_ptr<services::AdsRevenueEvent> adsRevenueEvent)
        : AdsRevenueEvent(std::move(adsRevenueEvent)) {}
};

class IAnalyticServices {
public:
    virtual ~IAnalyticServices() = default;
    virtual services::UserProperties& UserProperties() = 0;
    virtual void Start() = 0;
    virtual void Track(std::shared_ptr<IEvent> trackedEvent) = 0;
};
BOOST_DESCRIBE_STRUCT(IAnalyticServices, (), ())

class AnalyticServices : public IAnalyticServices {
public:
    using Inject = platform::di::Deps<DeviceInfo, platform::di::SignalBus>;
    AnalyticServices(std::shared_ptr<DeviceInfo> deviceInfo, std::shared_ptr<platform::di::SignalBus> signalBus);
    ~AnalyticServices() override;

    services::UserProperties& UserProperties() override { return userProperties; }
    void Start() override;
    void Track(std::shared_ptr<IEvent> trackedEvent) override;
    bool IsStarted() const { return started; }

private:
    void Deliver(std::shared_ptr<IEvent> trackedEvent);

    std::shared_ptr<DeviceInfo> deviceInfo;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    EventTrackedSignal eventTrackedSignal;
    bool started = false;
    std::deque<std::shared_ptr<IEvent>> waiting;
    services::UserProperties userProperties;
    platform::Subscription userIdChanged;

public:
    BOOST_DESCRIBE_CLASS(AnalyticServices, (IAnalyticServices), (), (), ())
};

} // namespace services
