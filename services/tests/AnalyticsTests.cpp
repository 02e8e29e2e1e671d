/*
 * Follows events from the analytics service over the signal bus into two trackers and compares the
 * calls that their SDKs logged. The service holds what is tracked before Start, then fires one
 * signal per event along with the user properties changed since the last one. The trackers turn
 * events into names and parameters: Firebase keeps its calls until the remote configuration is
 * fetched, while Appsflyer sends at once. A tracker therefore has to exist before the events it
 * should see, and held calls need a frame after the fetch to go out.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "AnalyticsTestSupport.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"

using namespace services;
using ::testing::ElementsAre;

namespace analyticstest {

// The described fields become the event's parameters, with names turned into lower case and
// underscores: timeSpent is sent as time_spent.
struct LevelWinEvent : IEvent {
    int32_t level = 0;
    float timeSpent = 0;
};
BOOST_DESCRIBE_STRUCT(LevelWinEvent, (IEvent), (level, timeSpent))
struct LevelWinEventPlus : LevelWinEvent {};
// It adds no fields of its own but still sends the inherited ones. It shows that ignoring an event
// type does not reach the types derived from it.
BOOST_DESCRIBE_STRUCT(LevelWinEventPlus, (LevelWinEvent), ())
struct OneValue : IEvent {
    // The value can hold a float, a bool, an integer or a text, so one event type covers each
    // typed SDK call.
    AnalyticsValue value;
};
BOOST_DESCRIBE_STRUCT(OneValue, (IEvent), (value))

} // namespace analyticstest

namespace {

using namespace analyticstest;

class Analytics : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        auto& r = platform::TypeRegistry::Instance();
        // The test's own event types join the registry before any of them is tracked.
        r.Register<LevelWinEvent>();
        r.Register<LevelWinEventPlus>();
        r.Register<OneValue>();
        bus = std::make_shared<platform::di::SignalBus>();
        servicestest::DeclareAnalyticsSignals(*bus);
        // The attribution tracker refuses to start without an application id, so the usual case
        // needs one.
        platform::Application::SetIdentifier("com.groovlin.test");
        service = std::make_shared<AnalyticServices>(std::make_shared<DeviceInfo>(), bus);
        recorded.SetBus(bus);
        recorded.Subscribe<EventTrackedSignal>([this](const EventTrackedSignal& s) {
            // Names and property changes are appended together, so index i in both lists belongs
            // to the same event. A case that clears one list must clear the other if it goes on to
            // read by index.
            seen.push_back(BaseTracker::ClassName(*s.TrackedEvent));
            changes.push_back(s.ChangedProps);
        });
        recorded.Subscribe<SetUserIdSignal>([this](const SetUserIdSignal& s) { userIds.push_back(s.UserId); });
        config = std::make_shared<AnalyticConfig>();
        // A recognisable text, so that a case can search the log for it.
        config->appsflyerDevKeyAndroid = "dev-key-secret";
    }

    // Without an argument the tracker gets a null customization and has to work by its default
    // naming.
    std::shared_ptr<FirebaseAnalyticTracker> MakeFirebase(std::shared_ptr<AnalyticsEventCustomizationConfig> c = nullptr) {
        return std::make_shared<FirebaseAnalyticTracker>(bus, remote, log, config, c);
    }
    // Unlike the other helper, this one fills in a customization when none is given, so the
    // attribution tracker is never built with a null one here.
    std::shared_ptr<AppsflyerTracker> MakeAppsflyer(std::shared_ptr<AnalyticsEventCustomizationConfig> c = nullptr) {
        if (!c) {
            c = std::make_shared<AnalyticsEventCustomizationConfig>();
            c->CustomEventKeys["BannerShown"] = "af_banner_shown";
        }
        return std::make_shared<AppsflyerTracker>(log, bus, config, c);
    }
    // The log file is read afresh on each call. A list fetched earlier does not grow with later
    // events.
    std::vector<nlohmann::json> Calls(const char* sdk) { return servicestest::SdkCalls(dataFolder, sdk); }

    // The default is an empty object; a default-made JSON value would be null instead.
    static std::shared_ptr<CustomEvent> Custom(std::string name, AnalyticsMap props = AnalyticsMap::object()) {
        auto e = std::make_shared<CustomEvent>();
        e->EventName = std::move(name);
        e->EventProperties = std::move(props);
        return e;
    }

    std::shared_ptr<platform::di::SignalBus> bus;
    std::shared_ptr<AnalyticServices> service;
    // The fetch counts as not done until a case sets the flag.
    std::shared_ptr<servicestest::SwitchableRemoteConfig> remote = std::make_shared<servicestest::SwitchableRemoteConfig>();
    std::shared_ptr<foundation::ILogService> log = std::make_shared<foundation::LogService>();
    std::shared_ptr<AnalyticConfig> config;
    std::vector<std::string> seen;
    std::vector<std::optional<AnalyticsMap>> changes;
    std::vector<std::string> userIds;
    BusSubscriptions recorded;
};

TEST_F(Analytics, EventsTrackedBeforeStartArriveAfterItInOrderTheFirstWithTheStartUpProperties) {
    service->Track(Custom("first"));
    service->Track(Custom("second"));
    EXPECT_TRUE(seen.empty());
    service->Start();
    // The second start does nothing: a single GameLaunched follows, and the waiting events are not
    // sent again.
    service->Start();
    EXPECT_THAT(seen, ElementsAre("CustomEvent", "CustomEvent", "GameLaunched"));
    // The start-up properties travel with the first event fired, here a custom one that was
    // waiting, and not with GameLaunched.
    ASSERT_TRUE(changes[0]);
    EXPECT_EQ((*changes[0])["platform_name"], "Android");
    EXPECT_EQ((*changes[0])["device_model"], "Groovlin Headless");
    EXPECT_EQ((*changes[0])["game_install_mode"], "unknown");
    // The install date is first written during this start, so the age is zero days.
    EXPECT_EQ((*changes[0])["install_age"], 0);
    EXPECT_TRUE((*changes[0]).contains("install_date"));
    // Nothing changed since the first event, which is reported as an absent map rather than an
    // empty one.
    EXPECT_FALSE(changes[1]);
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("sdk.install_id"));
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("sdk.install_date"));
    // The key must match the stored one letter for letter. With another spelling, values already
    // stored under it would no longer be read.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("sdk.game_previously_lanched"), 1);
}

TEST_F(Analytics, UserPropertiesReportEachChangeOnceWithTheNextEvent) {
    service->Start();
    // Both lists are cleared so that their indexes stay in step.
    seen.clear();
    changes.clear();
    auto& p = service->UserProperties();
    p.Set("level_max", 5);
    // Setting the same value again is not a change.
    p.Set("level_max", 5);
    p.SetUserTotalSpend(10);
    EXPECT_EQ(p.UserTotalSpend(), 10);
    service->Track(std::make_shared<Heartbeat>());
    service->Track(std::make_shared<Heartbeat>());
    ASSERT_TRUE(changes[0]);
    // The two setters collect into one report, which the first heartbeat carries; the second
    // heartbeat has none.
    EXPECT_EQ(changes[0]->dump(), R"({"level_max":5,"user_total_spend":10})");
    EXPECT_FALSE(changes[1]);

    EXPECT_EQ(p.UserCsLevel(), "");
    // The raw setter accepts any type, and the name is matched in its underscore form,
    // user_cs_level. The typed getter expects a text, so for the number 3 it answers empty and
    // logs the mismatch.
    p.Set("UserCsLevel", 3);
    EXPECT_EQ(p.UserCsLevel(), "");
    EXPECT_TRUE(console.ContainsSubstring("attempted to get user_cs_level by wrong type String"));

    p.SetUserId("u-1");
    p.SetUserId("u-1");
    // The repeated id fires no second signal.
    EXPECT_THAT(userIds, ElementsAre("u-1"));

    seen.clear();
    p.SetLocation("menu");
    p.SetLocation("menu");
    p.SetLocation("stage");
    // Three calls give two events: none to "menu" and "menu" to "stage". Staying in "menu" is no
    // change and does not touch the previous location either.
    EXPECT_THAT(seen, ElementsAre("LocationChange", "LocationChange"));
    EXPECT_EQ(p.LocationPrev(), "menu");
}

TEST_F(Analytics, NamingRulesOfTheAnalyticsTracker) {
    struct Case {
        std::string name;
        const char* reason;
    };
    // The pairs sit on the edges of the rules: 40 characters pass and 41 do not, and "ga_session"
    // is reserved while "gaming" is not, because the reserved prefix includes the underscore.
    const std::vector<Case> cases = {
        {std::string(40, 'a'), "Valid"},
        {std::string(41, 'a'), "Name is too long"},
        {"2nd_level", "Name does not start with letter"},
        {"level-up", "Name contains special characters"},
        {"ga_session", "Name is reserved from google"},
        {"firebase_", "Name is reserved from google"},
        {"gaming", "Valid"},
        {"", "Name is empty"},
    };
    for (auto& c : cases) EXPECT_EQ(FirebaseExtension::IsNameValid(c.name), c.reason) << c.name;
    // A missing name has its own reason, apart from an empty one.
    EXPECT_EQ(FirebaseExtension::IsNameValid(std::nullopt), "Name is null");
    EXPECT_EQ(FirebaseExtension::IsParameterValueValid(std::string(100, 'x')), "Valid");
    EXPECT_EQ(FirebaseExtension::IsParameterValueValid(std::string(101, 'x')), "Parameter too long");

    remote->fetched = true;
    auto firebase = MakeFirebase();
    service->Start();
    // Both values are one character over the limit. The check stops at the first, so only "a" is
    // reported, and the whole event is dropped rather than sent without the bad parameter.
    service->Track(Custom("long_value", {{"a", std::string(101, 'x')}, {"b", std::string(101, 'y')}}));
    service->Track(Custom("level-up"));
    service->Track(Custom("ok_value", {{"a", std::string(100, 'x')}}));
    auto names = servicestest::CallNames(Calls("analytics"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "LogEvent long_value"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LogEvent ok_value"), 1);
    EXPECT_TRUE(console.ContainsSubstring("Parameter value error: " + std::string(101, 'x') + " Parameter too long"));
    EXPECT_FALSE(console.ContainsSubstring("Parameter value error: " + std::string(101, 'y')));
    EXPECT_TRUE(console.ContainsSubstring("Firebase: Event name error: level-up Name contains special characters"));
}

TEST_F(Analytics, AnalyticsTrackerSendsNothingBeforeTheFetchThenEverythingInOrderOnceTheAttributionTrackerAtOnce) {
    // Both trackers are built before the start, as they receive only signals fired while they
    // exist.
    auto firebase = MakeFirebase();
    auto appsflyer = MakeAppsflyer();
    service->Track(Custom("button_click", {{"id", 5}}));
    service->Start();
    service->UserProperties().SetUserId("player-7");
    service->Track(std::make_shared<Heartbeat>());
    // A full second of frames shows that passing time alone does not release the held calls.
    Run(1);
    EXPECT_TRUE(Calls("analytics").empty());
    // One queue of calls, not a waiting routine each.
    EXPECT_EQ(firebase->WaitingCount(), 6u);
    // Init and start come before any event. The additional data is sent again ahead of an event
    // only if properties changed: for button_click and heartbeat, but not for game_launched.
    EXPECT_THAT(servicestest::CallNames(Calls("attribution")),
                ElementsAre("InitSDK", "StartSDK", "SetAdditionalData", "SendEvent button_click", "SendEvent game_launched",
                            "SetCustomerUserId", "SetAdditionalData", "SendEvent heartbeat"));
    // This tracker sends parameter values as text, so the number 5 arrives as "5".
    EXPECT_EQ(Calls("attribution")[3]["values"].dump(), R"([["id","5"]])");

    remote->fetched = true;
    // One frame after the fetch empties the whole queue.
    platform::FrameLoop::Main().RunFrames(1);
    auto names = servicestest::CallNames(Calls("analytics"));
    // The slice below steps back five from the end and needs at least that many calls.
    ASSERT_GE(names.size(), 5u);
    EXPECT_THAT(names.front(), ::testing::StartsWith("SetUserProperty"));
    // Only the last five are compared in full, since the properties sent before them vary in
    // number.
    EXPECT_THAT(std::vector<std::string>(names.end() - 5, names.end()),
                ElementsAre("LogEvent button_click", "LogEvent game_launched", "SetUserId", "SetUserProperty user_id",
                            "LogEvent heartbeat"));
    auto calls = Calls("analytics");
    // Text properties are sent as JSON text, quotes included. The flag starts false, so a missing
    // platform_name call fails as well.
    bool platformQuoted = false;
    for (auto& c : calls)
        if (c["call"] == "SetUserProperty" && c["name"] == "platform_name") platformQuoted = c["value"] == "\"Android\"";
    EXPECT_TRUE(platformQuoted);
    EXPECT_EQ(firebase->WaitingCount(), 0u);

    service->Track(std::make_shared<FocusIn>());
    // With the queue empty and the fetch done, an event is sent within the Track call, without
    // waiting for a frame.
    EXPECT_EQ(servicestest::CallNames(Calls("analytics")).back(), "LogEvent focus_in");
    // The developer key is never written.
    std::ifstream in(dataFolder / "analytics.jsonl");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find("dev-key-secret"), std::string::npos);
}

TEST_F(Analytics, RecordsAreNamedByTheRulesOfTheTrackerBase) {
    remote->fetched = true;
    // The test keeps this object and changes it between events. The tracker reads it anew for each
    // one, so every change applies from the next event on.
    auto custom = std::make_shared<AnalyticsEventCustomizationConfig>();
    auto firebase = MakeFirebase(custom);
    service->Start();
    auto win = std::make_shared<LevelWinEvent>();
    win->level = 3;
    win->timeSpent = 1.5f;
    service->Track(win);
    // A custom key replaces only the event's name; its parameters stay the same.
    custom->CustomEventKeys["LevelWinEvent"] = "af_level_achieved";
    service->Track(win);
    // A custom event keeps its own name and property keys as written, without the change to
    // underscores.
    service->Track(Custom("GameLoadingTime", {{"timeMilis", 12}}));
    // Types are ignored by exact match: LevelWinEvent stops here, while the derived
    // LevelWinEventPlus still goes out with its default values.
    custom->IgnoreEvents.insert(typeid(LevelWinEvent));
    service->Track(win);
    service->Track(std::make_shared<LevelWinEventPlus>());
    // Once this list has an entry, only listed events pass, so FocusIn is dropped. The entry is
    // the name as sent, not the class name.
    custom->IncludeEvents.insert("heartbeat");
    service->Track(std::make_shared<FocusIn>());
    service->Track(std::make_shared<Heartbeat>());

    auto calls = Calls("analytics");
    std::vector<std::string> events;
    for (auto& c : calls)
        if (c["call"] == "LogEvent") events.push_back(c["name"].get<std::string>() + (c.contains("parameters") ? c["parameters"].dump() : ""));
    // Only the start of the launch event is matched; the others are compared with all their
    // parameters.
    EXPECT_THAT(events, ElementsAre(::testing::StartsWith("game_launched"), R"(level_win_event[["level",3],["time_spent",1.5]])",
                                    R"(af_level_achieved[["level",3],["time_spent",1.5]])", R"(GameLoadingTime[["timeMilis",12]])",
                                    R"(level_win_event_plus[["level",0],["time_spent",0.0]])", "heartbeat"));

    BaseTracker& base = *firebase;
    // A receipt in JSON form is reported on the console and replaced by its Payload; any other
    // text comes back unchanged.
    EXPECT_EQ(BaseTracker::CheckReceiptFormat(R"({"Store":"GooglePlay","TransactionID":"t1","Payload":"p1"})"), "p1");
    EXPECT_TRUE(console.ContainsSubstring("Wrong receipt parameter detected"));
    EXPECT_EQ(BaseTracker::CheckReceiptFormat("plain"), "plain");
    // Each capital starts a new word, so a run of capitals is split into single letters.
    EXPECT_EQ(base.GetCorrectName("IAPModel"), "i_a_p_model");
}

TEST_F(Analytics, SingleParametersTakeTheirTypedCall) {
    remote->fetched = true;
    auto firebase = MakeFirebase();
    service->Start();
    for (AnalyticsValue v : {AnalyticsValue(2.5f), AnalyticsValue(true), AnalyticsValue(7), AnalyticsValue("t")}) {
        auto e = std::make_shared<OneValue>();
        e->value = v;
        service->Track(e);
    }
    auto calls = Calls("analytics");
    std::vector<std::string> params;
    for (auto& c : calls)
        if (c["call"] == "LogEvent" && c["name"] == "one_value") params.push_back(c["parameters"].dump());
    // The numbers keep their type, but the bool is sent as the text "true".
    EXPECT_THAT(params, ElementsAre(R"([["value",2.5]])", R"([["value","true"]])", R"([["value",7]])", R"([["value","t"]])"));
}

TEST_F(Analytics, AttributionTrackerReportsPurchasesAndAdRevenueInItsOwnForm) {
    auto appsflyer = MakeAppsflyer();
    service->Start();
    auto iap = std::make_shared<IapTransactionDidSucceed>();
    // The price appears as text under three names, price, purchase and revenue, and the offer's
    // SKU becomes the content id.
    iap->Price = 2.99;
    iap->CurrencyCode = "USD";
    iap->OfferSku = "pack_1";
    service->Track(iap);
    // The first source is known and maps to its own mediation network; the unknown one falls back
    // to Custom instead of being dropped.
    for (const char* source : {"admob_sdk", "somewhere_sdk"}) {
        auto ad = std::make_shared<AdsRevenueEvent>();
        ad->AdsRevenueSourceId = source;
        ad->AdUnit = "unit";
        ad->AdFormat = "MREC";
        ad->Placement = "home";
        service->Track(ad);
    }
    // An ordinary event at the end shows that those without a special form still go out under
    // their plain name.
    service->Track(std::make_shared<GameStarted>());
    auto calls = Calls("attribution");
    std::vector<std::string> lines;
    for (auto& c : calls) {
        if (c["call"] == "SendEvent" && c["name"] == "af_purchase") lines.push_back(c["values"].dump());
        if (c["call"] == "LogAdRevenue") lines.push_back(c["mediationNetwork"].get<std::string>() + c["parameters"].dump());
    }
    EXPECT_THAT(lines, ElementsAre(R"([["af_currency","USD"],["af_price","2.99"],["af_purchase","2.99"],["af_revenue","2.99"],["af_content_id","pack_1"]])",
                                   R"(GoogleAdMob[["ad_unit","unit"],["ad_type","MREC"],["placement","home"],["af_quantity","1"]])",
                                   R"(Custom[["ad_unit","unit"],["ad_type","MREC"],["placement","home"],["af_quantity","1"]])"));
    EXPECT_EQ(servicestest::CallNames(calls).back(), "SendEvent game_started");
}

TEST_F(Analytics, AttributionTrackerWithoutItsKeysRefusesToStartInWordsAndTheOthersGoOn) {
    struct Case {
        const char* appId;
        const char* devKey;
        const char* refusal;
    };
    // With both keys missing only the application id is named, because it is checked first and the
    // start ends there.
    const std::vector<Case> cases = {{"", "dev-key-secret", "Appsflyer can't be initialized, Appsflyer AppId not found"},
                                     {"com.groovlin.test", "", "Appsflyer can't be initialized, Appsflyer DevKey not found"},
                                     {"", "", "Appsflyer can't be initialized, Appsflyer AppId not found"}};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.refusal);
        platform::Application::SetIdentifier(c.appId);
        config->appsflyerDevKeyAndroid = c.devKey;
        // The trackers live for one turn of the loop, so each turn builds new ones from the keys
        // just set.
        auto appsflyer = MakeAppsflyer();
        auto firebase = MakeFirebase();
        remote->fetched = true;
        // From the second turn on this does nothing, as the service is already running. The
        // heartbeat below is what reaches the new trackers.
        service->Start();
        service->Track(std::make_shared<Heartbeat>());
        Run(0.1);
        EXPECT_TRUE(Calls("attribution").empty());
        // A refused start leaves the ready task open rather than failed, so whatever awaits it
        // keeps waiting.
        EXPECT_FALSE(appsflyer->TrackerReady().GetTask().IsCompleted());
        EXPECT_THAT(console.Texts(platform::LogType::Info), testing::Contains("setting up appsflyer tracker"));
        EXPECT_THAT(console.Texts(platform::LogType::Error), ElementsAre(c.refusal));
        EXPECT_THAT(console.Texts(platform::LogType::Exception), testing::IsEmpty());
        // The analytics tracker beside it sends on.
        auto names = servicestest::CallNames(Calls("analytics"));
        // The log grows over the turns, so one heartbeat per turn gives i + 1. A larger count
        // would mean that a tracker from an earlier turn still sends.
        EXPECT_EQ(std::count(names.begin(), names.end(), "LogEvent heartbeat"), static_cast<std::ptrdiff_t>(i + 1));
        // The error list is compared exactly, so each turn must begin with an empty console.
        console.Clear();
    }
}

TEST_F(Analytics, TheSdkCallbackObjectLogsValidationsWhileItLivesAndTheTrackerStartsWithoutOne) {
    auto appsflyer = MakeAppsflyer();
    auto& sdk = platform::sdk::AttributionSdk::Instance();
    // Without a callback object a validation is only noted.
    sdk.ReceivePurchaseRevenueValidation("before");
    Run(0.1);

    auto& mono = AppsflyerMono::Create();
    auto& object = mono.gameObject();
    EXPECT_EQ(object.name(), "AppsflyerMono");
    // The object sits in the scene that outlives scene changes, so callbacks still find it after a
    // level loads.
    EXPECT_EQ(object.scene().name(), "DontDestroyOnLoad");
    // The tracker's own start passed no callback object, so the test initialises the SDK again
    // with one. The key is a plain placeholder text.
    sdk.InitSDK("key", "com.groovlin.test", platform::Ref<platform::sdk::IAttributionCallbackObject>(mono));
    sdk.ReceivePurchaseRevenueValidation(R"({"status":"ok"})");
    EXPECT_EQ(Calls("attribution").back()["call"], "InitSDK") << "delivered on a later frame";
    Run(0.1);
    platform::Destroy(object);
    // Destruction takes effect with the frames, so they must run before the next validation
    // arrives.
    Run(0.1);
    sdk.ReceivePurchaseRevenueValidation("after");
    Run(0.1);

    std::vector<std::string> lines;
    for (auto& c : Calls("attribution")) {
        // Reduces the log to one line per validation, initialisation and message, keeping their
        // order.
        if (c.contains("event")) lines.push_back(c["event"].get<std::string>() + (c["delivered"] ? " delivered" : " dropped"));
        if (c["call"] == "InitSDK") lines.push_back("InitSDK" + std::string(c["callbackObject"] ? " with" : " without"));
        if (c["call"] == "Log") lines.push_back(c["title"].get<std::string>() + " " + c["text"].get<std::string>());
    }
    // Just the middle validation is delivered and followed by its message. Those before the object
    // was registered and after it was destroyed are noted as dropped, and their texts do not
    // appear.
    EXPECT_THAT(lines, ElementsAre("InitSDK without", "didReceivePurchaseRevenueValidationInfo dropped", "InitSDK with",
                                   "didReceivePurchaseRevenueValidationInfo delivered",
                                   R"(didReceivePurchaseRevenueValidationInfo {"status":"ok"})",
                                   "didReceivePurchaseRevenueValidationInfo dropped"));
}

} // namespace
