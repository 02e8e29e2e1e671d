/*
 * Keeps the handler list in a shared state block that the event owns and subscriptions only watch.
 * Writers copy the list, change the copy and swap it in; Invoke works on the list it loaded.
 */
#include "game/controller/GameEvent.h"

#include <algorithm>

namespace game {

GameEvent::GameEvent() : state_(std::make_shared<State>()) {}

int GameEvent::Add(Handler handler) {
    int token = state_->nextToken.fetch_add(1);
    // The handler sits behind a shared pointer, so copying the list does not copy the function.
    auto entry = Entry{token, std::make_shared<const Handler>(std::move(handler))};
    auto current = state_->handlers.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back(entry);
        // A failed exchange puts the list now in place into current, so the next round builds on
        // the other thread's change instead of losing it.
        if (state_->handlers.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
    }
}

void GameEvent::State::Remove(int token) {
    auto current = handlers.load();
    for (;;) {
        auto found = std::find_if(current->begin(), current->end(), [token](const Entry& e) { return e.token == token; });
        if (found == current->end()) return;
        auto next = std::make_shared<List>();
        // The token was found, so the size is at least 1 and the subtraction cannot wrap.
        next->reserve(current->size() - 1);
        for (const auto& e : *current)
            if (e.token != token) next->push_back(e);
        if (handlers.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void GameEvent::Remove(int token) { state_->Remove(token); }

platform::Subscription GameEvent::Subscribe(Handler handler) {
    int token = Add(std::move(handler));
    std::weak_ptr<State> weak = state_;
    return platform::Subscription([weak, token] {
        if (auto state = weak.lock()) state->Remove(token);
    });
}

void GameEvent::Invoke() const {
    // The snapshot keeps its handlers alive even if one removes itself while running.
    auto snapshot = state_->handlers.load();
    for (const auto& e : *snapshot) (*e.handler)();
}

bool GameEvent::HasSubscribers() const { return !state_->handlers.load()->empty(); }

} // namespace game
