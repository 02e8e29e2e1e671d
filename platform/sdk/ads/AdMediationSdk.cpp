/*
 * Simulates an ad mediation SDK inside the process: calls are logged, outcomes are drawn from the
 * ad-network profile, and results come back as events through a queue, in a later frame than the
 * call. Full-screen ads keep a state per format and unit, from loading to loaded to shown, and
 * share the showing_ slot, so one is up at a time. Banners and MRecs are views that load when
 * created, count one impression per loaded ad and refresh on a timer. A load can fill only once
 * InitializeSdk has completed. Reset drops ads, views, settings and subscribers together.
 */
#include "platform/sdk/ads/AdMediationSdk.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/core/Random.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Resources.h"

namespace platform::sdk {

namespace {

constexpr const char* DefaultProfileResource = "Sdk/AdNetworkProfile";

nlohmann::json AdJson(const SdkAdInfo& ad) {
    return {{"unit", ad.AdUnitIdentifier},      {"format", ad.AdFormat},         {"network", ad.NetworkName},
            {"networkPlacement", ad.NetworkPlacement}, {"placement", ad.Placement}, {"revenue", ad.Revenue},
            {"currency", ad.RevenueCurrency},    {"latencyMillis", ad.LatencyMillis}};
}

nlohmann::json ErrorJson(const SdkErrorInfo& e) {
    return {{"code", e.Code}, {"message", e.Message}, {"latencyMillis", e.LatencyMillis}};
}

// Rounds to the nearest millisecond: 0.0126 s gives 13, where a plain cast would give 12.
int64_t Millis(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000.0)); }

} // namespace

// The names end up in the call log; "?" answers a value outside the enum.
const char* ToString(SdkAdViewPosition position) {
    switch (position) {
    case SdkAdViewPosition::TopLeft: return "TopLeft";
    case SdkAdViewPosition::TopCenter: return "TopCenter";
    case SdkAdViewPosition::TopRight: return "TopRight";
    case SdkAdViewPosition::Centered: return "Centered";
    case SdkAdViewPosition::CenterLeft: return "CenterLeft";
    case SdkAdViewPosition::CenterRight: return "CenterRight";
    case SdkAdViewPosition::BottomLeft: return "BottomLeft";
    case SdkAdViewPosition::BottomCenter: return "BottomCenter";
    case SdkAdViewPosition::BottomRight: return "BottomRight";
    }
    return "?";
}

// Reset relies on this to drop subscribers, so an event added to the struct needs a line here, or
// its old subscribers outlive a reset.
void AdViewEvents::Clear() {
    OnAdLoadedEvent.Clear();
    OnAdLoadFailedEvent.Clear();
    OnAdClickedEvent.Clear();
    OnAdRevenuePaidEvent.Clear();
    OnAdExpandedEvent.Clear();
    OnAdCollapsedEvent.Clear();
}

void FullscreenAdEvents::Clear() {
    OnAdLoadedEvent.Clear();
    OnAdLoadFailedEvent.Clear();
    OnAdDisplayedEvent.Clear();
    OnAdDisplayFailedEvent.Clear();
    OnAdClickedEvent.Clear();
    OnAdHiddenEvent.Clear();
    OnAdRevenuePaidEvent.Clear();
    OnAdReceivedRewardEvent.Clear();
}

AdMediationSdk& AdMediationSdk::Instance() {
    static AdMediationSdk sdk;
    return sdk;
}

AdMediationSdk::AdMediationSdk() : log_("ads", "ads.jsonl") {
    // Ties the ad state to the frame loop: when the loop is reset, ads, views and subscribers from
    // before go too.
    FrameLoop::Main().AddResetListener([this] { Reset(); });
}

// ---- settings ----

void AdMediationSdk::SetProfilePath(std::filesystem::path path) {
    // Nothing is read here. The next logged call loads the file through EnsureProfile, so a bad
    // path shows up there and not at this call.
    profilePath_ = std::move(path);
    profileReady_ = false;
}

// Reads the profile from the set path, or from the default resource when there is none. A profile
// that is missing, unreadable or malformed throws std::invalid_argument before SetProfile runs,
// and the profile in use stays as it was.
void AdMediationSdk::LoadProfile() {
    std::string text;
    if (profilePath_.empty()) {
        auto asset = Resources::LoadText(DefaultProfileResource);
        if (!asset) throw std::invalid_argument(std::string("the default ad-network profile resource ") +
                                                DefaultProfileResource + " is missing");
        text = asset->text;
    } else {
        std::ifstream in(profilePath_, std::ios::binary);
        if (!in) throw std::invalid_argument("cannot read the ad-network profile " + profilePath_.string());
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    try {
        SetProfile(AdNetworkProfile::FromText(text));
    } catch (const std::invalid_argument& e) {
        // The parser sees only text, so the path or resource name is added here to tell which
        // profile is wrong.
        throw std::invalid_argument("ad-network profile " +
                                    (profilePath_.empty() ? std::string(DefaultProfileResource) : profilePath_.string()) +
                                    ": " + e.what());
    }
}

void AdMediationSdk::SetProfile(AdNetworkProfile profile) {
    profile_ = std::move(profile);
    // Each new profile also restarts the random draws, with a seed from the engine's source. To
    // replay a run, the profile must be set at the same point in it.
    random_.Seed(Random::NextU64());
    profileReady_ = true;
}

// Loads the profile on first need. If that fails, the error is printed once and a default profile
// takes its place; SetProfile marks it ready, so the failed read is not repeated on every call.
void AdMediationSdk::EnsureProfile() {
    if (profileReady_) return;
    try {
        LoadProfile();
    } catch (const std::exception& e) {
        Console::Error(std::string(e.what()) + "; the built-in behaviour is used");
        SetProfile(AdNetworkProfile{});
    }
}

void AdMediationSdk::SetLogPath(std::filesystem::path path) { log_.SetPath(std::move(path)); }

void AdMediationSdk::ResetState() {
    // Queued work must go along with the state it belongs to: an initialization still pending, for
    // example, would otherwise set initialized_ again after the reset. Profile, log path and
    // subscribers are kept here; Reset clears those as well.
    queue_.Clear();
    hasSdkKey_ = false;
    initializing_ = initialized_ = false;
    for (auto& units : fullscreen_) units.clear();
    banners_.clear();
    mrecs_.clear();
    showing_.reset();
}

void AdMediationSdk::Reset() {
    ResetState();
    profilePath_.clear();
    profile_ = AdNetworkProfile{};
    profileReady_ = false;
    // An empty path closes the file and sends later lines to the one in the data folder.
    log_.SetPath({});
    OnSdkInitializedEvent.Clear();
    Banner.Clear();
    MRec.Clear();
    Interstitial.Clear();
    Rewarded.Clear();
    AppOpen.Clear();
    OnRewardedInterstitialAdRevenuePaidEvent.Clear();
}

// ---- log ----

void AdMediationSdk::Call(const std::string& name, nlohmann::json fields) {
    // Loading, showing, creating and initializing all pass through here before they read profile_,
    // which is what makes the profile ready in time. A new method that uses the profile must make
    // its Call first too.
    EnsureProfile();
    log_.Write("call", name, fields);
}

void AdMediationSdk::LogEvent(const std::string& name, const std::string& unit, nlohmann::json fields) {
    // An event that concerns no unit, such as SdkInitialized, passes an empty string and gets no
    // "unit" field.
    if (!unit.empty()) fields["unit"] = unit;
    log_.Write("event", name, fields);
}

// The prefix is joined into call and event names, as in "Load" + "Rewarded" or "Rewarded" +
// "Hidden", so changing one renames entries in the log.
const char* AdMediationSdk::Prefix(AdFormatKind kind) {
    switch (kind) {
    case AdFormatKind::Banner: return "Banner";
    case AdFormatKind::MRec: return "MRec";
    case AdFormatKind::Interstitial: return "Interstitial";
    case AdFormatKind::Rewarded: return "Rewarded";
    case AdFormatKind::AppOpen: return "AppOpen";
    }
    return "";
}

// ---- start-up ----

void AdMediationSdk::SetSdkKey(const std::string& sdkKey) {
    hasSdkKey_ = !sdkKey.empty();
    // The log records whether a key was given, not the key.
    Call("SetSdkKey", {{"keySet", hasSdkKey_}});
}

void AdMediationSdk::InitializeSdk() {
    Call("InitializeSdk");
    // A repeated call is logged but posts nothing, so subscribers hear of one initialization until
    // the state is reset.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    queue_.Post(profile_.initLatency, [this] {
        // The flags change before the event goes out, so a subscriber that loads an ad from its
        // handler already finds the SDK initialized.
        initializing_ = false;
        initialized_ = true;
        LogEvent("SdkInitialized", "");
        OnSdkInitializedEvent.Invoke();
    });
}

// This call and the debugger one below leave a line in the log and change nothing else.
void AdMediationSdk::SetCreativeDebuggerEnabled(bool enabled) { Call("SetCreativeDebuggerEnabled", {{"enabled", enabled}}); }

void AdMediationSdk::ShowMediationDebugger() { Call("ShowMediationDebugger"); }

// ---- ads ----

SdkAdInfo AdMediationSdk::BareAd(AdFormatKind kind, const std::string& unit, const std::string& placement) const {
    // Describes an ad that was not loaded, for display errors: network and revenue keep their
    // default values. MakeAd starts from it and fills those in.
    SdkAdInfo ad;
    ad.AdUnitIdentifier = unit;
    ad.AdFormat = std::string(FormatLabel(kind));
    ad.Placement = placement;
    return ad;
}

SdkAdInfo AdMediationSdk::MakeAd(AdFormatKind kind, const std::string& unit) {
    auto& f = FormatProfile(kind);
    SdkAdInfo ad = BareAd(kind, unit, "");
    ad.NetworkName = f.revenue.network;
    // Without a network placement in the profile, the unit id stands in for it.
    ad.NetworkPlacement = f.revenue.networkPlacement.empty() ? unit : f.revenue.networkPlacement;
    ad.Revenue = f.revenue.value;
    ad.RevenueCurrency = f.revenue.currency;
    ad.LatencyMillis = Millis(f.loadLatency);
    return ad;
}

// Other kinds fall to Interstitial, so callers must pass a full-screen kind; views go through
// ViewEventsOf.
FullscreenAdEvents& AdMediationSdk::EventsOf(AdFormatKind kind) {
    switch (kind) {
    case AdFormatKind::Rewarded: return Rewarded;
    case AdFormatKind::AppOpen: return AppOpen;
    default: return Interstitial;
    }
}

// This and ViewsOf below must split the kinds the same way, or a view would report to the other
// format's subscribers.
AdViewEvents& AdMediationSdk::ViewEventsOf(AdFormatKind kind) { return kind == AdFormatKind::MRec ? MRec : Banner; }

std::map<std::string, AdMediationSdk::AdView>& AdMediationSdk::ViewsOf(AdFormatKind kind) {
    return kind == AdFormatKind::MRec ? mrecs_ : banners_;
}

void AdMediationSdk::LoadFullscreen(AdFormatKind kind, const std::string& unit) {
    Call(std::string("Load") + Prefix(kind), {{"unit", unit}});
    // The entry is made on the unit's first load or show; units need no registration.
    auto& state = fullscreen_[static_cast<int>(kind)][unit];
    if (!initialized_) {
        // Even an immediate failure goes through the queue, so the handler does not run inside the
        // Load call. The loading flag stays unset, and another load may be asked for right away.
        queue_.Post(0.0, [this, kind, unit] {
            SdkErrorInfo error{SdkErrorCode::NotInitialized, "SDK not initialized", 0};
            LogEvent(std::string(Prefix(kind)) + "LoadFailed", unit, {{"error", ErrorJson(error)}});
            EventsOf(kind).OnAdLoadFailedEvent.Invoke(unit, error);
        });
        return;
    }
    // A unit loads one ad at a time and holds at most one.
    if (state.loading || state.loaded) return;
    state.loading = true;
    auto& f = FormatProfile(kind);
    // The outcome is drawn when the load is accepted, not when it ends, so latency does not change
    // the order of draws. With {"every": 2} the first accepted load fails and the second fills;
    // loads turned away above do not count.
    bool fills = f.fill.Next(random_);
    double latency = f.loadLatency;
    queue_.Post(latency, [this, kind, unit, fills, latency] {
        auto& s = fullscreen_[static_cast<int>(kind)][unit];
        // Cleared before the events, so a handler told of a failure can start the next load at
        // once.
        s.loading = false;
        if (fills) {
            s.loaded = MakeAd(kind, unit);
            // A copy, because a handler may show the ad, which empties s.loaded while this event
            // is still going out.
            auto ad = *s.loaded;
            LogEvent(std::string(Prefix(kind)) + "Loaded", unit, {{"ad", AdJson(ad)}});
            EventsOf(kind).OnAdLoadedEvent.Invoke(unit, ad);
        } else {
            SdkErrorInfo error{SdkErrorCode::NoFill, "No fill", Millis(latency)};
            LogEvent(std::string(Prefix(kind)) + "LoadFailed", unit, {{"error", ErrorJson(error)}});
            EventsOf(kind).OnAdLoadFailedEvent.Invoke(unit, error);
        }
    });
}

void AdMediationSdk::RaiseDisplayFailed(AdFormatKind kind, const std::string& unit, SdkErrorInfo error, SdkAdInfo ad) {
    // The error and the ad are captured by value, since the caller's are gone when this runs. The
    // showing_ slot is left alone: it may belong to another ad.
    queue_.Post(0.0, [this, kind, unit, error, ad] {
        LogEvent(std::string(Prefix(kind)) + "DisplayFailed", unit, {{"error", ErrorJson(error)}, {"ad", AdJson(ad)}});
        EventsOf(kind).OnAdDisplayFailedEvent.Invoke(unit, error, ad);
    });
}

void AdMediationSdk::ShowFullscreen(AdFormatKind kind, const std::string& unit, const std::string& placement,
                                    const std::string& customData) {
    Call(std::string("Show") + Prefix(kind), {{"unit", unit}, {"placement", placement}, {"customData", customData}});
    auto& state = fullscreen_[static_cast<int>(kind)][unit];
    // Checked before the loaded ad is touched, so a show refused because another ad is up leaves
    // this unit's ad ready for later.
    if (showing_) {
        RaiseDisplayFailed(kind, unit, {SdkErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is showing", 0},
                           BareAd(kind, unit, placement));
        return;
    }
    if (!state.loaded) {
        RaiseDisplayFailed(kind, unit, {SdkErrorCode::AdNotReady, "Ad not ready", 0}, BareAd(kind, unit, placement));
        return;
    }
    SdkAdInfo ad = *state.loaded;
    // The ad is used up from here on, even if the display fails below; the unit then needs a new
    // load. It also means the unit can load its next ad while this one is up.
    state.loaded.reset();
    ad.Placement = placement;
    auto& f = FormatProfile(kind);
    if (f.displayFailure.Next(random_)) {
        RaiseDisplayFailed(kind, unit, {SdkErrorCode::AdDisplayFailed, "Ad failed to display", 0}, ad);
        return;
    }
    // Taken at the call and not at the Displayed event, so a second show in the same frame is
    // refused.
    showing_ = Showing{kind, unit};
    // Click and reward are decided now and only their events are delayed. The reward is drawn for
    // rewarded ads alone, so other formats do not advance its count.
    bool clicks = f.click.Next(random_);
    bool rewards = kind == AdFormatKind::Rewarded && f.reward.Next(random_);
    double up = f.showSeconds;
    // The queue runs work by due time, then by order of posting. With showSeconds 10, Displayed
    // and RevenuePaid come in the next frame, Clicked after 5 s, and the reward and Hidden after
    // 10 s. Reward and Hidden share a due time, so the reward must be posted first to arrive
    // before Hidden.
    queue_.Post(0.0, [this, kind, unit, ad] {
        LogEvent(std::string(Prefix(kind)) + "Displayed", unit, {{"ad", AdJson(ad)}});
        EventsOf(kind).OnAdDisplayedEvent.Invoke(unit, ad);
        LogEvent(std::string(Prefix(kind)) + "RevenuePaid", unit, {{"ad", AdJson(ad)}});
        EventsOf(kind).OnAdRevenuePaidEvent.Invoke(unit, ad);
    });
    if (clicks)
        queue_.Post(up / 2, [this, kind, unit, ad] {
            LogEvent(std::string(Prefix(kind)) + "Clicked", unit, {{"ad", AdJson(ad)}});
            EventsOf(kind).OnAdClickedEvent.Invoke(unit, ad);
        });
    if (rewards)
        queue_.Post(up, [this, kind, unit, ad] {
            SdkReward reward{"coins", 1};
            LogEvent(std::string(Prefix(kind)) + "ReceivedReward", unit,
                     {{"ad", AdJson(ad)}, {"reward", {{"label", reward.Label}, {"amount", reward.Amount}}}});
            EventsOf(kind).OnAdReceivedRewardEvent.Invoke(unit, reward, ad);
        });
    queue_.Post(up, [this, kind, unit, ad] {
        // The slot is freed before the event, so a Hidden handler can show another ad straight
        // away.
        showing_.reset();
        LogEvent(std::string(Prefix(kind)) + "Hidden", unit, {{"ad", AdJson(ad)}});
        EventsOf(kind).OnAdHiddenEvent.Invoke(unit, ad);
    });
}

void AdMediationSdk::LoadInterstitial(const std::string& adUnitId) { LoadFullscreen(AdFormatKind::Interstitial, adUnitId); }
void AdMediationSdk::LoadRewardedAd(const std::string& adUnitId) { LoadFullscreen(AdFormatKind::Rewarded, adUnitId); }
void AdMediationSdk::LoadAppOpenAd(const std::string& adUnitId) { LoadFullscreen(AdFormatKind::AppOpen, adUnitId); }

// True from the end of a filled load until a show takes the ad. The lookup uses find, so asking
// about an unknown unit answers false and adds no entry; the two checks below work alike.
bool AdMediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    auto& units = fullscreen_[static_cast<int>(AdFormatKind::Interstitial)];
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.loaded.has_value();
}
bool AdMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    auto& units = fullscreen_[static_cast<int>(AdFormatKind::Rewarded)];
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.loaded.has_value();
}
bool AdMediationSdk::IsAppOpenAdReady(const std::string& adUnitId) const {
    auto& units = fullscreen_[static_cast<int>(AdFormatKind::AppOpen)];
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.loaded.has_value();
}

void AdMediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    ShowFullscreen(AdFormatKind::Interstitial, adUnitId, placement, customData);
}
void AdMediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    ShowFullscreen(AdFormatKind::Rewarded, adUnitId, placement, customData);
}
void AdMediationSdk::ShowAppOpenAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    ShowFullscreen(AdFormatKind::AppOpen, adUnitId, placement, customData);
}

// ---- ad views ----

AdMediationSdk::AdView* AdMediationSdk::FindView(AdFormatKind kind, const std::string& unit) {
    auto& views = ViewsOf(kind);
    auto it = views.find(unit);
    // The pointer is good until the view is erased, so it must not be kept across frames. Queued
    // work captures the unit and view id instead and looks the view up again.
    return it == views.end() ? nullptr : &it->second;
}

void AdMediationSdk::CreateView(AdFormatKind kind, const std::string& unit, SdkAdViewPosition position) {
    Call(std::string("Create") + Prefix(kind), {{"unit", unit}, {"position", ToString(position)}});
    AdView view;
    // A fresh id separates this view from an earlier one of the same unit. If view 7 is destroyed
    // and made again as 8, a load still queued for 7 finds id 8 and gives up.
    view.id = nextViewId_++;
    view.position = position;
    // Creating a unit again replaces its view, so visibility, ad and refresh state start over.
    ViewsOf(kind)[unit] = view;
    LoadView(kind, unit);
}

void AdMediationSdk::LoadView(AdFormatKind kind, const std::string& unit) {
    AdView* view = FindView(kind, unit);
    // One load at a time per view; a request during a load is dropped, not queued.
    if (!view || view->loading) return;
    view->loading = true;
    uint64_t id = view->id;
    if (!initialized_) {
        queue_.Post(0.0, [this, kind, unit, id] {
            AdView* v = FindView(kind, unit);
            if (!v || v->id != id) return;
            v->loading = false;
            SdkErrorInfo error{SdkErrorCode::NotInitialized, "SDK not initialized", 0};
            LogEvent(std::string(Prefix(kind)) + "LoadFailed", unit, {{"error", ErrorJson(error)}});
            ViewEventsOf(kind).OnAdLoadFailedEvent.Invoke(unit, error);
            // A view created before initialization recovers by itself this way: with auto refresh
            // on and a refresh period set, it tries again later.
            ScheduleRefresh(kind, unit);
        });
        return;
    }
    auto& f = FormatProfile(kind);
    bool fills = f.fill.Next(random_);
    double latency = f.loadLatency;
    queue_.Post(latency, [this, kind, unit, id, fills, latency] {
        AdView* v = FindView(kind, unit);
        if (!v || v->id != id) return;  // destroyed (or made anew) meanwhile
        v->loading = false;
        if (fills) {
            v->ad = MakeAd(kind, unit);
            // Each newly loaded ad may count one impression of its own.
            v->impressionMade = false;
            auto ad = *v->ad;
            LogEvent(std::string(Prefix(kind)) + "Loaded", unit, {{"ad", AdJson(ad)}});
            ViewEventsOf(kind).OnAdLoadedEvent.Invoke(unit, ad);
            // Handlers of the Loaded event may destroy or recreate the view, so the old pointer
            // cannot be used any more.
            v = FindView(kind, unit);
            // An ad that loads into a hidden view waits; showing the view makes the impression
            // later.
            if (v && v->id == id && v->visible) Impression(kind, unit);
        } else {
            SdkErrorInfo error{SdkErrorCode::NoFill, "No fill", Millis(latency)};
            LogEvent(std::string(Prefix(kind)) + "LoadFailed", unit, {{"error", ErrorJson(error)}});
            ViewEventsOf(kind).OnAdLoadFailedEvent.Invoke(unit, error);
        }
        // Runs after a failed load as well, so one missing fill does not end the refreshing.
        ScheduleRefresh(kind, unit);
    });
}

void AdMediationSdk::ScheduleRefresh(AdFormatKind kind, const std::string& unit) {
    AdView* view = FindView(kind, unit);
    double every = FormatProfile(kind).refreshSeconds;
    // A refresh period of 0 or less turns refreshing off for the format. Visibility is not looked
    // at: hidden views refresh too.
    if (!view || !view->autoRefresh || every <= 0.0) return;
    uint64_t id = view->id;
    // A new round makes any refresh queued earlier stale, so a view has one live timer. With a
    // period of 30 s, round 1 is due at 30; if a manual load ends at 6, round 2 is due at 36 and
    // the work at 30 finds the wrong round and stops.
    uint64_t round = ++view->refreshRound;
    queue_.Post(every, [this, kind, unit, id, round] {
        AdView* v = FindView(kind, unit);
        if (!v || v->id != id || v->refreshRound != round || !v->autoRefresh) return;
        LoadView(kind, unit);
    });
}

void AdMediationSdk::Impression(AdFormatKind kind, const std::string& unit) {
    AdView* view = FindView(kind, unit);
    // Both the end of a load and a show lead here, and a view may be shown repeatedly; the flag
    // keeps one ad from being paid twice. A view shown before its ad has arrived stops here, and
    // the load makes the impression when it ends.
    if (!view || !view->ad || view->impressionMade) return;
    view->impressionMade = true;
    auto ad = *view->ad;
    LogEvent(std::string(Prefix(kind)) + "RevenuePaid", unit, {{"ad", AdJson(ad)}});
    ViewEventsOf(kind).OnAdRevenuePaidEvent.Invoke(unit, ad);
    auto& f = FormatProfile(kind);
    // One click draw per impression, so a loaded ad is clicked at most once.
    if (!f.click.Next(random_)) return;
    LogEvent(std::string(Prefix(kind)) + "Clicked", unit, {{"ad", AdJson(ad)}});
    ViewEventsOf(kind).OnAdClickedEvent.Invoke(unit, ad);
    if (kind != AdFormatKind::Banner) return;
    // A clicked banner opens its landing page over the app and closes it again.
    LogEvent("BannerExpanded", unit, {{"ad", AdJson(ad)}});
    Banner.OnAdExpandedEvent.Invoke(unit, ad);
    uint64_t id = view->id;
    // For a banner, showSeconds is the time its landing page stays open.
    queue_.Post(f.showSeconds, [this, unit, id, ad] {
        AdView* v = FindView(AdFormatKind::Banner, unit);
        if (!v || v->id != id) return;
        LogEvent("BannerCollapsed", unit, {{"ad", AdJson(ad)}});
        Banner.OnAdCollapsedEvent.Invoke(unit, ad);
    });
}

void AdMediationSdk::CreateBanner(const std::string& adUnitId, SdkAdViewPosition position) {
    CreateView(AdFormatKind::Banner, adUnitId, position);
}

// The extra parameter, width and background colour are logged but not stored in the view, and the
// unit need not exist.
void AdMediationSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
    Call("SetBannerExtraParameter", {{"unit", adUnitId}, {"key", key}, {"value", value}});
}

void AdMediationSdk::SetBannerWidth(const std::string& adUnitId, float width) {
    Call("SetBannerWidth", {{"unit", adUnitId}, {"width", width}});
}

void AdMediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    Call("SetBannerBackgroundColor", {{"unit", adUnitId}, {"color", {color.r, color.g, color.b, color.a}}});
}

void AdMediationSdk::ShowBanner(const std::string& adUnitId) {
    Call("ShowBanner", {{"unit", adUnitId}});
    if (AdView* v = FindView(AdFormatKind::Banner, adUnitId)) {
        v->visible = true;
        uint64_t id = v->id;
        // The impression waits for a later frame, so its events do not fire inside ShowBanner.
        // Visibility is checked again then, and a banner hidden in the meantime makes none.
        queue_.Post(0.0, [this, adUnitId, id] {
            AdView* view = FindView(AdFormatKind::Banner, adUnitId);
            if (view && view->id == id && view->visible) Impression(AdFormatKind::Banner, adUnitId);
        });
    }
}

void AdMediationSdk::HideBanner(const std::string& adUnitId) {
    Call("HideBanner", {{"unit", adUnitId}});
    // Hiding clears just the flag: the ad stays, and loads and refreshes go on.
    if (AdView* v = FindView(AdFormatKind::Banner, adUnitId)) v->visible = false;
}

void AdMediationSdk::DestroyBanner(const std::string& adUnitId) {
    Call("DestroyBanner", {{"unit", adUnitId}});
    // Loads, refreshes and impressions still queued for the banner find no view and end quietly.
    banners_.erase(adUnitId);
}

void AdMediationSdk::CreateMRec(const std::string& adUnitId, SdkAdViewPosition position) {
    CreateView(AdFormatKind::MRec, adUnitId, position);
}

void AdMediationSdk::UpdateMRecPosition(const std::string& adUnitId, SdkAdViewPosition position) {
    Call("UpdateMRecPosition", {{"unit", adUnitId}, {"position", ToString(position)}});
    if (AdView* v = FindView(AdFormatKind::MRec, adUnitId)) v->position = position;
}

void AdMediationSdk::ShowMRec(const std::string& adUnitId) {
    Call("ShowMRec", {{"unit", adUnitId}});
    if (AdView* v = FindView(AdFormatKind::MRec, adUnitId)) {
        v->visible = true;
        uint64_t id = v->id;
        // Deferred and checked again for the same reasons as in ShowBanner.
        queue_.Post(0.0, [this, adUnitId, id] {
            AdView* view = FindView(AdFormatKind::MRec, adUnitId);
            if (view && view->id == id && view->visible) Impression(AdFormatKind::MRec, adUnitId);
        });
    }
}

void AdMediationSdk::HideMRec(const std::string& adUnitId) {
    Call("HideMRec", {{"unit", adUnitId}});
    if (AdView* v = FindView(AdFormatKind::MRec, adUnitId)) v->visible = false;
}

void AdMediationSdk::LoadMRec(const std::string& adUnitId) {
    Call("LoadMRec", {{"unit", adUnitId}});
    // Does nothing for a unit without a view or while a load is running, including the one
    // CreateMRec starts.
    LoadView(AdFormatKind::MRec, adUnitId);
}

void AdMediationSdk::StartMRecAutoRefresh(const std::string& adUnitId) {
    Call("StartMRecAutoRefresh", {{"unit", adUnitId}});
    AdView* v = FindView(AdFormatKind::MRec, adUnitId);
    // Starting twice keeps the refresh already queued instead of pushing it back by a whole
    // period.
    if (!v || v->autoRefresh) return;
    v->autoRefresh = true;
    // While a load is running, its end schedules the refresh.
    if (!v->loading) ScheduleRefresh(AdFormatKind::MRec, adUnitId);
}

void AdMediationSdk::StopMRecAutoRefresh(const std::string& adUnitId) {
    Call("StopMRecAutoRefresh", {{"unit", adUnitId}});
    AdView* v = FindView(AdFormatKind::MRec, adUnitId);
    if (!v) return;
    v->autoRefresh = false;
    // Makes the queued refresh stale, even if auto refresh is started again before it comes due. A
    // load already running still delivers its ad but schedules nothing after it.
    ++v->refreshRound;
}

// Reports the flag set by the show calls, so a view shown before its ad has loaded counts as
// visible. A unit id may be in either map, so both are searched.
bool AdMediationSdk::IsAdViewVisible(const std::string& adUnitId) const {
    for (auto* views : {&banners_, &mrecs_}) {
        auto it = views->find(adUnitId);
        if (it != views->end() && it->second.visible) return true;
    }
    return false;
}

} // namespace platform::sdk
