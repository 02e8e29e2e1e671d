/*
 * Subscribes a counting lambda to an event, raises it once and returns the count.
 */
#include "platform/core/Subscription.h"
#include "platform/engine/Event.h"

int CountRaises() {
    platform::Event<int> raised;
    int count = 0;
    platform::Subscription subscription = raised.Subscribe([&](int) { ++count; });
    raised.Invoke(1);
    return count;
}
