// A multicast event: handlers run in the order added and are removed by the token Add gave.
// Adding or removing handlers while the event is raised is safe: a handler removed meanwhile
// is not called, one added meanwhile waits for the next raise.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        int token = nextToken_++;
        entries_.push_back(std::make_shared<Entry>(Entry{token, std::move(handler), false}));
        return token;
    }

    void Remove(int token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
    }

    // Like a delegate call: a handler that throws ends the raise, and the error reaches the caller.
    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (!e->removed) e->handler(args...);
    }

    size_t Count() const { return entries_.size(); }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

private:
    struct Entry {
        int token;
        Handler handler;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextToken_ = 1;
};

} // namespace platform
