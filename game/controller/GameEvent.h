// An event without arguments whose handlers may be added and removed from any thread: each change
// swaps in a new immutable handler list by compare-and-exchange, and a raise calls the list it
// found, so a handler added or removed meanwhile affects only later raises. Subscribe gives a
// scoped handle; Add and Remove by token stay for callers that keep tokens.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Subscription.h"

namespace game {

class GameEvent {
public:
    using Handler = std::function<void()>;

    GameEvent();
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    [[nodiscard]] int Add(Handler handler);
    // Removing a token that is not (or no longer) there changes nothing.
    void Remove(int token);
    // The handle may outlive the event.
    [[nodiscard]] platform::Subscription Subscribe(Handler handler);

    // Calls the handlers in the order added; a handler that throws ends the raise.
    void Invoke() const;
    bool HasSubscribers() const;

private:
    struct Entry {
        int token;
        std::shared_ptr<const Handler> handler;
    };
    using List = std::vector<Entry>;
    struct State {
        std::atomic<std::shared_ptr<const List>> handlers{std::make_shared<const List>()};
        std::atomic<int> nextToken{1};
        void Remove(int token);
    };
    std::shared_ptr<State> state_;
};

} // namespace game
