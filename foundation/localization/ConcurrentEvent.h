// An event without arguments that listeners may join and leave from any thread. The listener list
// is replaced as a whole under a lock, so a raise walks a snapshot; a listener that leaves (even
// during a raise) is not called again. A subscription handle may outlive the event.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/reactive/Disposable.h"

namespace foundation {

class ConcurrentEvent {
public:
    ConcurrentEvent();
    ConcurrentEvent(const ConcurrentEvent&) = delete;
    ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;
    ~ConcurrentEvent();

    // Disposing the handle removes the listener; after the event is gone it does nothing.
    std::shared_ptr<platform::IDisposable> Add(std::function<void()> listener);
    bool HasListeners() const;
    // Calls the listeners in the order added. A listener that throws ends the raise.
    void Invoke() const;

private:
    struct Entry;
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace foundation
