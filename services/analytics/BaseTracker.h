// The base of every analytics tracker: it listens to the analytics service's event and user-id
// signals, holds events until its tracker is ready (then sends them in arrival order), filters
// and names events and parameters, and hands the result to the tracker's own operations. Chosen
// event types may go to handlers of the tracker's own instead.
//
// Naming: a record goes out under the snake case of its class name, its public fields under the
// snake case of theirs, unless the tracker's rename table maps the raw name; a CustomEvent keeps
// the name and parameters its caller gave.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>

#include <boost/describe.hpp>

#include "platform/async/Task.h"
#include "platform/di/SignalBus.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/BusSubscriptions.h"

namespace services {

// One tracker's event filter and rename table.
class AnalyticsEventCustomizationConfig {
public:
    std::set<std::type_index> IgnoreEvents;
    std::set<std::string> IncludeEvents;
    std::map<std::string, std::string> CustomEventKeys;
};
BOOST_DESCRIBE_STRUCT(AnalyticsEventCustomizationConfig, (), ())

using EventDelegate = std::function<void(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>& data)>;

// The store's receipt wrapper.
struct StoreReceipt {
    std::string Store, TransactionID, Payload;
};
struct AndroidReceiptPayload {
    std::string json, signature;
};
struct AndroidReceiptPayloadJson {
    std::string packageName, purchaseState, purchaseTime, purchaseToken, productId;
};

class BaseTracker {
public:
    virtual ~BaseTracker() = default;

    virtual platform::TaskCompletionSource<bool>& TrackerReady() = 0;
    virtual const std::set<std::type_index>* IgnoreEvents() const { return nullptr; }
    virtual const std::set<std::string>* IncludeEvents() const { return nullptr; }
    virtual const std::map<std::string, std::string>* CustomEventKeys() const { return nullptr; }
    virtual std::optional<std::map<std::type_index, EventDelegate>> CustomEventDelegates() = 0;
    virtual void OnChangedProps(const AnalyticsMap& changedProps) = 0;
    virtual void OnEvent(const std::string& name, const std::optional<AnalyticsMap>& data) = 0;
    virtual platform::Task<bool> TrackerSetup() = 0;
    virtual void SetUserId(const std::string& userId) = 0;

    // The handler of every tracked event.
    void EventTracked(const EventTrackedSignal& trackedData);

    AnalyticsMap ConvertObjectToDic(const IEvent& obj) const;
    std::string GetCorrectName(const std::string& rawName) const;
    // The payload of a store's receipt wrapper; any other text unchanged.
    static std::string CheckReceiptFormat(const std::string& receipt);
    // The class name of a record.
    static std::string ClassName(const IEvent& trackedEvent);

protected:
    BaseTracker(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<services::AnalyticConfig> analyticConfig);
    // Starts the setup; the concrete tracker calls it last in its constructor.
    void Init();

    std::shared_ptr<services::AnalyticConfig> analyticConfig;

private:
    platform::Task<> InitAsync();
    void Process(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>& changedProps);
    void SendWaiting();

    std::deque<std::pair<std::shared_ptr<IEvent>, std::optional<AnalyticsMap>>> waiting;
    bool flushHooked = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    BusSubscriptions subscriptions;

public:
    BOOST_DESCRIBE_CLASS(BaseTracker, (), (), (), ())
};

namespace EventExtension {
std::string ToSnakeCase(const IEvent& trackedEvent);
}

} // namespace services
