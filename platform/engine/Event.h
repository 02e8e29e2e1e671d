// A multicast event: handlers run in the order added. Subscribe gives a handle that removes the
// handler when it goes away (see Subscription); Add and Remove by token stay for callers that
// keep tokens. Adding or removing handlers while the event is raised is safe: a handler removed
// meanwhile is not called, one added meanwhile waits for the next raise. A handle may outlive
// its event. A copy of an event starts with the same handlers; later changes are its own.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Subscription.h"

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event& other) : state_(std::make_shared<State>(*other.state_)) {}
    Event& operator=(const Event& other) {
        if (this != &other) state_ = std::make_shared<State>(*other.state_);
        return *this;
    }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        int token = Add(std::move(handler));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, token] {
            if (auto state = weak.lock()) state->Remove(token);
        });
    }

    [[nodiscard]] int Add(Handler handler) {
        int token = state_->nextToken++;
        state_->entries.push_back(std::make_shared<Entry>(Entry{token, std::move(handler), false}));
        return token;
    }

    void Remove(int token) { state_->Remove(token); }

    // Like a delegate call: a handler that throws ends the raise, and the error reaches the caller.
    void Invoke(Args... args) const {
        auto snapshot = state_->entries;
        for (auto& e : snapshot)
            if (!e->removed) e->handler(args...);
    }

    size_t Count() const { return state_->entries.size(); }
    void Clear() {
        for (auto& e : state_->entries) e->removed = true;
        state_->entries.clear();
    }

private:
    struct Entry {
        int token;
        Handler handler;
        bool removed;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        int nextToken = 1;
        void Remove(int token) {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if ((*it)->token == token) {
                    (*it)->removed = true;
                    entries.erase(it);
                    return;
                }
        }
    };
    std::shared_ptr<State> state_;
};

} // namespace platform
