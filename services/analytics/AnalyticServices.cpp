/*
 * Holds events back until Start, then fires them on the signal bus together with the user
 * properties that changed in between. SetValue writes a change to the full store and to
 * ChangedProps; Deliver attaches ChangedProps to the next event and empties it. Start queues the
 * launch event before it fills in the device properties, and empties the queue last. No lock
 * guards the queue or the maps, so all calls belong on one thread.
 */
#include "services/analytics/AnalyticServices.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/text/StringExtension.h"
#include "platform/core/Console.h"
#include "platform/core/DateTime.h"
#include "platform/core/Random.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

namespace services {

// ---- UserProperties ----

const AnalyticsValue* UserProperties::Find(const std::string& key) const {
    // SetValue converts the key in the same way; if the two differed, stored values could no
    // longer be found.
    auto k = foundation::StringExtension::ToSnakeCase(key);
    auto it = store.find(k);
    return it == store.end() ? nullptr : &*it;
}

void UserProperties::WrongType(const std::string& key, const char* type) {
    platform::Console::Error("attempted to get " + foundation::StringExtension::ToSnakeCase(key) + " by wrong type " + type);
}

bool UserProperties::SetValue(const AnalyticsValue& value, const std::string& key) {
    auto k = foundation::StringExtension::ToSnakeCase(key);
    if (value.is_null()) return false;
    auto it = store.find(k);
    if (it != store.end() && *it == value) return false;
    store[k] = value;
    // Both maps are written before the event is raised, because a handler may read the property
    // back, as the UserId handler in Start does. A property set twice between two events is
    // reported once, with its last value.
    ChangedProps[k] = value;
    PropertyChanged.Invoke(key);
    return true;
}

void UserProperties::SetLocation(std::optional<std::string> value) {
    const AnalyticsValue* current = Find("Location");
    std::optional<std::string> previous;
    // Copied out because `current` points at the stored entry, which the next set overwrites.
    if (current && current->is_string()) previous = current->get<std::string>();
    if (value == previous) return;
    set<std::string>(value, "Location");
    set<std::string>(previous, "LocationPrev");
    // Tracked after both properties are set, so that they can travel with this event. Going from
    // no location to "Menu" tracks ("Menu", "") and leaves LocationPrev alone; going on to "Shop"
    // tracks ("Shop", "Menu").
    analyticServices.Track(std::make_shared<LocationChange>(value.value_or(""), previous.value_or("")));
}

// ---- DeviceInfo ----

std::string DeviceInfo::InstallId() const {
    // The id and the date are written together and only when the id is absent, so the date stays
    // that of the first read.
    if (!platform::PlayerPrefs::HasKey(InstallIdKey)) {
        platform::PlayerPrefs::SetString(InstallIdKey, platform::Guid::NewGuid().ToString());
        platform::PlayerPrefs::SetString(InstallDateKey, platform::DateTime::UtcNow().ToString());
    }
    return platform::PlayerPrefs::GetString(InstallIdKey);
}

bool DeviceInfo::IsFirstLaunch() const {
    // The first call sets the mark, so a second call in the same run already answers false; keep
    // the result if it is needed again.
    if (platform::PlayerPrefs::HasKey(FirstLaunchKey)) return false;
    platform::PlayerPrefs::SetInt(FirstLaunchKey, 1);
    return true;
}

std::string AnalyticConfig::AppsflyerAppId() const { return platform::Application::identifier(); }

// ---- AnalyticServices ----

namespace {
std::string InstallModeName(platform::ApplicationInstallMode mode) {
    switch (mode) {
    case platform::ApplicationInstallMode::Unknown: return "unknown";
    case platform::ApplicationInstallMode::Store: return "store";
    case platform::ApplicationInstallMode::DeveloperBuild: return "developerbuild";
    case platform::ApplicationInstallMode::Adhoc: return "adhoc";
    case platform::ApplicationInstallMode::Enterprise: return "enterprise";
    case platform::ApplicationInstallMode::Editor: return "editor";
    }
    // Reached only by a value outside the listed modes. Leaving out a default case lets the
    // compiler warn when a new mode is added.
    return "unknown";
}
} // namespace

AnalyticServices::AnalyticServices(std::shared_ptr<DeviceInfo> info, std::shared_ptr<platform::di::SignalBus> bus)
    : deviceInfo(std::move(info)), signalBus(std::move(bus)), userProperties(*this) {}

AnalyticServices::~AnalyticServices() = default;

void AnalyticServices::Start() {
    if (started) return;
    auto launched = std::make_shared<GameLaunched>();
    // This read also creates the install date on a new installation, so it must come before the
    // date is looked up below.
    launched->InstallId = deviceInfo->InstallId();
    launched->FirstLaunch = deviceInfo->IsFirstLaunch();
    // The service is not started yet, so this only queues the launch event, behind any events
    // tracked earlier.
    Track(launched);
    deviceInfo->ScrapeDeviceData();

    auto& p = userProperties;
    auto& d = *deviceInfo;
    // The setters take optional values, and a fact that is not filled in leaves its property unset
    // instead of storing an empty text.
    p.SetDeviceLanguage(d.Language);
    p.SetDeviceLocale(platform::Application::systemLanguage());
    p.SetDeviceCountry(d.Country);
    p.SetDeviceModel(platform::SystemInfo::deviceModel());
    p.SetDeviceMake(d.Make);
    p.SetDeviceFamily(d.Family);
    p.SetDeviceVendorId(d.AndroidId);
    p.SetDeviceAdvertisingId(d.Gaid);
    p.SetPlatformName(d.Platform);
    p.SetPlatformVersion(d.OSVersion);
    p.SetGameVersionName(d.GameVersion);
    p.SetGameVersionCode(d.GameBuildNumber);
    p.SetGameBundleId(d.BundleId);
    p.SetGameIsTestflight(d.IsTestflightBuild);
    p.SetGameInstallMode(InstallModeName(platform::Application::installMode()));
    p.SetInstallId(d.InstallId());
    if (platform::PlayerPrefs::HasKey(DeviceInfo::InstallDateKey)) {
        // A date this layer did not write leaves the three install properties unset.
        auto date = platform::DateTime::TryParseExact(platform::PlayerPrefs::GetString(DeviceInfo::InstallDateKey),
                                                      "MM/dd/yyyy HH:mm:ss", platform::DateTimeKind::Utc);
        if (date) {
            p.SetInstallDate(date->ToString("yyyyMMdd"));
            p.SetInstallTimestamp((*date - platform::DateTime::UnixEpoch()).TotalMilliseconds());
            // Whole days, rounded down: 36 hours after the install is 1.5 days and gives 1. With
            // the clock an hour behind the install date the result is -1, not 0.
            p.SetInstallAge(static_cast<int32_t>(std::floor((platform::DateTime::UtcNow() - *date).TotalDays())));
        }
    }

    userIdChanged = userProperties.PropertyChanged.Subscribe([this](const std::string& name) {
        // Names arrive as the setter passed them, so only a change made under the exact key
        // "UserId" raises the signal.
        if (name == "UserId") signalBus->Fire(SetUserIdSignal{userProperties.UserId()});
    });

    started = true;
    // Handlers may track more while these go out; those wait behind them.
    while (!waiting.empty()) {
        auto next = std::move(waiting.front());
        waiting.pop_front();
        Deliver(std::move(next));
    }
}

void AnalyticServices::Track(std::shared_ptr<IEvent> trackedEvent) {
    if (!trackedEvent) return;
    // Being started is not enough: while Start is still emptying the queue, a new event has to
    // line up behind those left in it.
    if (!started || !waiting.empty()) {
        waiting.push_back(std::move(trackedEvent));
        return;
    }
    Deliver(std::move(trackedEvent));
}

void AnalyticServices::Deliver(std::shared_ptr<IEvent> trackedEvent) {
    eventTrackedSignal.TrackedEvent = std::move(trackedEvent);
    if (userProperties.ChangedProps.empty())
        eventTrackedSignal.ChangedProps.reset();
    else
        eventTrackedSignal.ChangedProps = userProperties.ChangedProps;
    // Emptied before the raise, so a property that a handler changes during it is kept for the
    // next event; clearing afterwards would lose that change.
    userProperties.ChangedProps = AnalyticsMap::object();
    signalBus->Fire(eventTrackedSignal);
}

} // namespace services
