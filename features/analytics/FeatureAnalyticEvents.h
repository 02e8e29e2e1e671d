// The event records the analytics event factories build. A record's public fields are its
// parameters, in declaration order, named in snake case by each tracker ("placememt" is the
// field's name as the publisher's reports know it, and reaches them so).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <boost/describe.hpp>

#include "services/analytics/AnalyticsEvents.h"

namespace features {

// Builds an event with one text field, its constructors and its Boost.Describe record. A field
// missing from the describe list cannot be found by reflection, so the struct and the list must
// change together. The macro has to be used in the namespace the struct belongs to, because the
// description is found by argument-dependent lookup. In the initialiser, the name inside the
// parentheses is the parameter, which hides the field of the same name.
#define GROOVLIN_PLACEMENT_EVENT(Name)                                                     \
    struct Name : services::IEvent {                                                       \
        std::string placememt;                                                             \
        Name() = default;                                                                  \
        explicit Name(std::string placememt) : placememt(std::move(placememt)) {}          \
    };                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (services::IEvent), (placememt))

// The same shape with a load duration added. The field's spelling is part of the output: in snake
// case it becomes loading_milis, so renaming the field would change the parameter name in the
// reports.
#define GROOVLIN_PLACEMENT_LOADING_EVENT(Name)                                             \
    struct Name : services::IEvent {                                                       \
        std::string placememt;                                                             \
        int64_t loadingMilis = 0;                                                          \
        Name() = default;                                                                  \
        Name(std::string placememt, int64_t loadingMilis)                                  \
            : placememt(std::move(placememt)), loadingMilis(loadingMilis) {}               \
    };                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (services::IEvent), (placememt, loadingMilis))

// Both arguments are int32_t, so the compiler accepts them in the wrong order. LevelWinEvent(12,
// 95) means level 12 and time spent 95.
#define GROOVLIN_LEVEL_TIME_EVENT(Name)                                                    \
    struct Name : services::IEvent {                                                       \
        int32_t level = 0;                                                                 \
        int32_t timeSpent = 0;                                                             \
        Name() = default;                                                                  \
        Name(int32_t level, int32_t timeSpent) : level(level), timeSpent(timeSpent) {}     \
    };                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (services::IEvent), (level, timeSpent))

// For events whose type is the whole message. The empty list still describes the struct, so code
// that walks an event's fields compiles and finds none declared here.
#define GROOVLIN_NO_FIELD_EVENT(Name) \
    struct Name : services::IEvent {}; \
    BOOST_DESCRIBE_STRUCT(Name, (services::IEvent), ())

// ---- interstitial ----
GROOVLIN_PLACEMENT_EVENT(InterstitialAdEligibleEvent)

struct InterstitialAdDisplayedEvent : services::IEvent {
    std::string placememt;
    // The initialiser matters for the default constructor, which would otherwise leave the number
    // indeterminate.
    int32_t level = 0;
    InterstitialAdDisplayedEvent() = default;
    // The level comes first in the constructor, but the placement comes first in the fields and
    // the describe list. InterstitialAdDisplayedEvent(7, "shop") therefore reports placememt
    // "shop" and then level 7.
    InterstitialAdDisplayedEvent(int32_t level, std::string placememt) : placememt(std::move(placememt)), level(level) {}
};
// The list repeats the order of declaration, which is the order of the event's parameters; keep
// the two in step when adding or moving a field.
BOOST_DESCRIBE_STRUCT(InterstitialAdDisplayedEvent, (services::IEvent), (placememt, level))

GROOVLIN_PLACEMENT_EVENT(InterstitialAdClosedEvent)
GROOVLIN_PLACEMENT_EVENT(InterstitialAdDisplayedFailedEvent)
GROOVLIN_PLACEMENT_EVENT(InterstitialAdClickedEvent)
GROOVLIN_PLACEMENT_LOADING_EVENT(InterstitialAdDownloadedEvent)

struct InterstitialAdLoadFailedEvent : services::IEvent {
    std::string placememt;
    std::string message;
    int64_t loadingMilis = 0;
    InterstitialAdLoadFailedEvent() = default;
    // Placement and message are both strings, so swapping them still compiles. The placement goes
    // first and the duration last.
    InterstitialAdLoadFailedEvent(std::string placememt, std::string message, int64_t loadingMilis)
        : placememt(std::move(placememt)), message(std::move(message)), loadingMilis(loadingMilis) {}
};
BOOST_DESCRIBE_STRUCT(InterstitialAdLoadFailedEvent, (services::IEvent), (placememt, message, loadingMilis))

GROOVLIN_PLACEMENT_EVENT(InterstitialAdCalledEvent)

// ---- rewarded ----
GROOVLIN_PLACEMENT_EVENT(RewardedAdEligibleEvent)
GROOVLIN_PLACEMENT_EVENT(RewardedAdOfferEvent)
GROOVLIN_PLACEMENT_LOADING_EVENT(RewardedAdLoadedEvent)
GROOVLIN_PLACEMENT_LOADING_EVENT(RewardedAdLoadFailedEvent)
GROOVLIN_PLACEMENT_EVENT(RewardedAdCalledEvent)

struct RewardedAdDisplayedEvent : services::IEvent {
    std::string placememt;
    int32_t level = 0;
    RewardedAdDisplayedEvent() = default;
    // Takes the placement first and the level second, the reverse of InterstitialAdDisplayedEvent,
    // so a call copied from one to the other needs its arguments turned round.
    RewardedAdDisplayedEvent(std::string placememt, int32_t level) : placememt(std::move(placememt)), level(level) {}
};
BOOST_DESCRIBE_STRUCT(RewardedAdDisplayedEvent, (services::IEvent), (placememt, level))

GROOVLIN_PLACEMENT_EVENT(RewardedAdCompleted)
GROOVLIN_PLACEMENT_EVENT(RewardedSkippedEvent)
GROOVLIN_PLACEMENT_EVENT(RewardedAdLoadClicked)

struct RewardAdFailed : services::IEvent {
    std::string placememt;
    std::string message;
    RewardAdFailed() = default;
    // Carries a message but no duration, while RewardedAdLoadFailedEvent carries a duration but no
    // message. Both arguments here are strings, so their order is not checked by the compiler.
    RewardAdFailed(std::string placememt, std::string message) : placememt(std::move(placememt)), message(std::move(message)) {}
};
BOOST_DESCRIBE_STRUCT(RewardAdFailed, (services::IEvent), (placememt, message))

// ---- app open ----
GROOVLIN_NO_FIELD_EVENT(AppOpenCalledEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenEligibleEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenLoadFailedEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenLoadedEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenClosedEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenFailedEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenOpenedEvent)
GROOVLIN_NO_FIELD_EVENT(AppOpenClickedEvent)

// ---- levels ----
struct LevelStartEvent : services::IEvent {
    int32_t level = 0;
    // Holds 32 bits, whereas the currency events carry their value in 64. An amount above
    // 2,147,483,647 does not fit here.
    int32_t gold = 0;
    LevelStartEvent() = default;
    LevelStartEvent(int32_t level, int32_t gold) : level(level), gold(gold) {}
};
BOOST_DESCRIBE_STRUCT(LevelStartEvent, (services::IEvent), (level, gold))

GROOVLIN_LEVEL_TIME_EVENT(LevelWinEvent)
GROOVLIN_LEVEL_TIME_EVENT(LevelLoseEvent)
GROOVLIN_LEVEL_TIME_EVENT(FirstWinEvent)
GROOVLIN_LEVEL_TIME_EVENT(LevelSkippedEvent)

// ---- currency, tutorial, buildings ----
struct EarnVirtualCurrencyEvent : services::IEvent {
    std::string virtualCurrencyName;
    int64_t value = 0;
    std::string source;
    EarnVirtualCurrencyEvent() = default;
    // The amount stands between two strings, so a swapped currency name and source would still
    // compile.
    EarnVirtualCurrencyEvent(std::string virtualCurrencyName, int64_t value, std::string source)
        : virtualCurrencyName(std::move(virtualCurrencyName)), value(value), source(std::move(source)) {}
};
BOOST_DESCRIBE_STRUCT(EarnVirtualCurrencyEvent, (services::IEvent), (virtualCurrencyName, value, source))

struct SpendVirtualCurrencyEvent : services::IEvent {
    std::string virtualCurrencyName;
    int64_t value = 0;
    std::string itemName;
    SpendVirtualCurrencyEvent() = default;
    // Same layout as the earning event except for the last field, which goes out as item_name
    // instead of source.
    SpendVirtualCurrencyEvent(std::string virtualCurrencyName, int64_t value, std::string itemName)
        : virtualCurrencyName(std::move(virtualCurrencyName)), value(value), itemName(std::move(itemName)) {}
};
BOOST_DESCRIBE_STRUCT(SpendVirtualCurrencyEvent, (services::IEvent), (virtualCurrencyName, value, itemName))

struct TutorialCompletionEvent : services::IEvent {
    bool success = false;
    std::string tutorialId;
    TutorialCompletionEvent() = default;
    TutorialCompletionEvent(bool success, std::string tutorialId) : success(success), tutorialId(std::move(tutorialId)) {}
};
BOOST_DESCRIBE_STRUCT(TutorialCompletionEvent, (services::IEvent), (success, tutorialId))

struct BuildingUnlockEvent : services::IEvent {
    bool success = false;
    BuildingUnlockEvent() = default;
    // Being explicit stops a bare bool, or a number or pointer that converts to one, from silently
    // becoming an event.
    explicit BuildingUnlockEvent(bool success) : success(success) {}
};
BOOST_DESCRIBE_STRUCT(BuildingUnlockEvent, (services::IEvent), (success))

#undef GROOVLIN_PLACEMENT_EVENT
#undef GROOVLIN_PLACEMENT_LOADING_EVENT
#undef GROOVLIN_LEVEL_TIME_EVENT
#undef GROOVLIN_NO_FIELD_EVENT

// A publisher's group of its own; nothing in this game builds these.
namespace Quillmer {

struct FeatureBuildingUnlock : services::IEvent {
    // In snake case this becomes is_success, so the parameter name differs from the success of
    // BuildingUnlockEvent.
    bool IsSuccess = false;
    FeatureBuildingUnlock() = default;
    explicit FeatureBuildingUnlock(bool isSuccess) : IsSuccess(isSuccess) {}
};
BOOST_DESCRIBE_STRUCT(FeatureBuildingUnlock, (services::IEvent), (IsSuccess))

struct GameTutorialCompletion : services::IEvent {
    bool Success = false;
    std::string TutorialId;
    GameTutorialCompletion() = default;
    // The parameters differ from the fields in letter case, so neither hides the other. In snake
    // case the fields become success and tutorial_id, the same names as in
    // TutorialCompletionEvent, and the event type alone tells the two records apart.
    GameTutorialCompletion(bool success, std::string tutorialId) : Success(success), TutorialId(std::move(tutorialId)) {}
};
BOOST_DESCRIBE_STRUCT(GameTutorialCompletion, (services::IEvent), (Success, TutorialId))

} // namespace Quillmer

} // namespace features
