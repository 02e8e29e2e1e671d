// The general-purpose analytics event records any part of the game may track: application and
// session events, a free-form event, ad revenue, purchase and service-status events. A record's
// public fields are its parameters; trackers name both by the rules of BaseTracker.
#pragma once

#include <map>
#include <string>

#include <boost/describe.hpp>

#include "services/analytics/AnalyticsValue.h"

namespace services {

// The virtual destructor makes records polymorphic. BaseTracker depends on that: typeid and
// dynamic_cast on an IEvent must yield the concrete record, because filters, handlers and names
// are all chosen by it.
class IEvent {
public:
    virtual ~IEvent() = default;
};
// Boost.Describe knows just the bases and members listed in these macros. A field added to a
// record has to be added to its list too, or reflection will not see it.
BOOST_DESCRIBE_STRUCT(IEvent, (), ())

// Sent under EventName with EventProperties exactly as the caller set them.
struct CustomEvent : IEvent {
    // An event with an empty name is dropped by BaseTracker::Process before it reaches OnEvent.
    std::string EventName;
    // Starts as an empty object, so an event without properties carries an empty map. Setting it
    // to null makes Process pass no parameters at all. Keys are not put through the rename table
    // or snake case.
    AnalyticsMap EventProperties = AnalyticsMap::object();
};
BOOST_DESCRIBE_STRUCT(CustomEvent, (IEvent), (EventName, EventProperties))

struct GameLaunched : IEvent {
    // InstallId goes out as a parameter under its snake case name, install_id, unless a tracker's
    // rename table has an entry for "InstallId".
    std::string InstallId;
    bool FirstLaunch = false;
};
BOOST_DESCRIBE_STRUCT(GameLaunched, (IEvent), (InstallId, FirstLaunch))

struct SessionStarted : GameLaunched {};
// Inherits the launch fields but counts as a type of its own: filters and handlers compare the
// exact type, so ignoring GameLaunched does not ignore SessionStarted.
BOOST_DESCRIBE_STRUCT(SessionStarted, (GameLaunched), ())

struct Heartbeat : IEvent {};
// A record without fields converts to an empty parameter map, so its name is all that it tells.
BOOST_DESCRIBE_STRUCT(Heartbeat, (IEvent), ())
struct FocusOut : IEvent {};
BOOST_DESCRIBE_STRUCT(FocusOut, (IEvent), ())
struct FocusIn : IEvent {};
BOOST_DESCRIBE_STRUCT(FocusIn, (IEvent), ())

struct LocationChange : IEvent {
    std::string LocationNext;
    std::string LocationPrev;
    LocationChange() = default;
    // The destination comes first and the place left second. Both are texts, so swapped arguments
    // would compile unnoticed.
    LocationChange(std::string locationNext, std::string locationPrev)
        : LocationNext(std::move(locationNext)), LocationPrev(std::move(locationPrev)) {}
};
BOOST_DESCRIBE_STRUCT(LocationChange, (IEvent), (LocationNext, LocationPrev))

struct AdsRevenueEvent : IEvent {
    // Compared as exact text with the ARSource constants below when the attribution tracker picks
    // a mediation network; an id it does not list is reported as Custom.
    std::string AdsRevenueSourceId;
    std::string AdNetwork;
    std::string AdUnit;
    std::string AdFormat;
    std::string NetworkPlacement;
    std::string Placement;
    std::string Currency;
    // An amount in the unit named by Currency; the two are handed on together, without conversion.
    double Revenue = 0.0;
};
BOOST_DESCRIBE_STRUCT(AdsRevenueEvent, (IEvent),
                      (AdsRevenueSourceId, AdNetwork, AdUnit, AdFormat, NetworkPlacement, Placement, Currency, Revenue))

struct IapEvent : IEvent {
    // These three identify a purchase through all its stages, and the derived records add what a
    // stage knows besides. The attribution tracker sends OfferSku as the content id of a
    // successful purchase.
    std::string PriceSku;
    std::string OfferSku;
    std::string TransactionId;
};
BOOST_DESCRIBE_STRUCT(IapEvent, (IEvent), (PriceSku, OfferSku, TransactionId))

struct IapTransactionWillStart : IapEvent {};
BOOST_DESCRIBE_STRUCT(IapTransactionWillStart, (IapEvent), ())
struct IapTransactionDidFail : IapEvent {
    std::string ErrorMessage;
};
BOOST_DESCRIBE_STRUCT(IapTransactionDidFail, (IapEvent), (ErrorMessage))
struct IapTransactionDidSucceed : IapEvent {
    // BaseTracker::Process may overwrite this in place with the payload inside a store wrapper.
    // Records are shared by pointer, so whoever holds the same record afterwards sees the shorter
    // text.
    std::string Receipt;
    std::string CurrencyCode;
    // A number in the currency of CurrencyCode; the attribution tracker turns it into text itself.
    double Price = 0.0;
    bool Featured = false;
    bool IsTest = false;
};
BOOST_DESCRIBE_STRUCT(IapTransactionDidSucceed, (IapEvent), (Receipt, CurrencyCode, Price, Featured, IsTest))
struct IapWillValidate : IapEvent {};
BOOST_DESCRIBE_STRUCT(IapWillValidate, (IapEvent), ())
struct IapDidValidate : IapEvent {
    bool IsTest = false;
};
BOOST_DESCRIBE_STRUCT(IapDidValidate, (IapEvent), (IsTest))
struct IapFailedValidate : IapEvent {
    bool IsTest = false;
    std::string ErrorMessage;
};
BOOST_DESCRIBE_STRUCT(IapFailedValidate, (IapEvent), (IsTest, ErrorMessage))
struct IapDidConsume : IapEvent {};
BOOST_DESCRIBE_STRUCT(IapDidConsume, (IapEvent), ())
struct IapDidRestore : IapEvent {};
BOOST_DESCRIBE_STRUCT(IapDidRestore, (IapEvent), ())
struct IapFailedRestore : IapEvent {
    std::string ErrorMessage;
};
BOOST_DESCRIBE_STRUCT(IapFailedRestore, (IapEvent), (ErrorMessage))
struct IapRestorationProcessWillStart : IEvent {};
BOOST_DESCRIBE_STRUCT(IapRestorationProcessWillStart, (IEvent), ())
struct IapRestorationProcessDidSucceed : IEvent {};
BOOST_DESCRIBE_STRUCT(IapRestorationProcessDidSucceed, (IEvent), ())
struct IapRestorationProcessDidFail : IEvent {};
BOOST_DESCRIBE_STRUCT(IapRestorationProcessDidFail, (IEvent), ())

struct ServiceStatus : IEvent {
    // Shared by the three start-up stages below, so the reports of one service can be matched by
    // the same name.
    std::string ServiceName;
};
BOOST_DESCRIBE_STRUCT(ServiceStatus, (IEvent), (ServiceName))
struct ServiceWillInit : ServiceStatus {};
BOOST_DESCRIBE_STRUCT(ServiceWillInit, (ServiceStatus), ())
struct ServiceDidInit : ServiceStatus {};
BOOST_DESCRIBE_STRUCT(ServiceDidInit, (ServiceStatus), ())
struct ServiceFailedInit : ServiceStatus {
    std::string Error;
};
BOOST_DESCRIBE_STRUCT(ServiceFailedInit, (ServiceStatus), (Error))

#define GROOVLIN_EMPTY_EVENT(Name) \
    struct Name : IEvent {};       \
    BOOST_DESCRIBE_STRUCT(Name, (IEvent), ())
GROOVLIN_EMPTY_EVENT(GameStarted)
GROOVLIN_EMPTY_EVENT(GamePlaySessionStarted)
GROOVLIN_EMPTY_EVENT(GameQuited)
GROOVLIN_EMPTY_EVENT(BannerShown)
GROOVLIN_EMPTY_EVENT(CreditUpdated)
GROOVLIN_EMPTY_EVENT(ItemReceived)
GROOVLIN_EMPTY_EVENT(LevelUp)
GROOVLIN_EMPTY_EVENT(LoginCompleted)
GROOVLIN_EMPTY_EVENT(LogoutCompleted)
GROOVLIN_EMPTY_EVENT(PopupShown)
#undef GROOVLIN_EMPTY_EVENT

// Ad-revenue sources and settings of an attribution service.
struct AdRevenueConstants {
    // The ids are C strings, but AppsflyerTracker::MediationOf compares them with a std::string,
    // so the text counts and not the pointer. Case matters as well.
    static constexpr const char* ARSourceAppLovinMAX = "applovin_max_sdk";
    static constexpr const char* ARSourceMopub = "mopub";
    static constexpr const char* ARSourceAdMob = "admob_sdk";
    static constexpr const char* ARSourceUnity = "unity_sdk";
    static constexpr const char* ARSourceYandex = "yandex_sdk";
    static constexpr const char* ARSourceIronSource = "ironsource_sdk";
    static constexpr const char* ARSourceAdmost = "admost_sdk";
    static constexpr const char* ARSourceHeliumChartboost = "helium_chartboost_sdk";
    static constexpr const char* ARSourcePublisher = "publisher_sdk";
    static constexpr const char* ARSourceImmersiveAds = "immersive_ads_sdk";
    static constexpr const char* AdjustUrlStrategyChina = "china";
    static constexpr const char* AdjustUrlStrategyIndia = "india";
    static constexpr const char* AdjustUrlStrategyCn = "cn";
    static constexpr const char* AdjustDataResidencyEU = "data-residency-eu";
    static constexpr const char* AdjustDataResidencyTR = "data-residency-tr";
    static constexpr const char* AdjustDataResidencyUS = "data-residency-us";
};

} // namespace services
