// A slot's click entries: each pointer click on the object runs every listener of every entry, in
// the order the entries were added. Entries stay when their listeners are removed.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"

namespace game {

class SlotEventTrigger : public platform::Cloneable<SlotEventTrigger>, public platform::ui::IPointerClickHandler {
public:
    struct Entry {
        platform::Event<> callback;
    };
    // A copy of a template starts with no entries.
    SlotEventTrigger() = default;
    SlotEventTrigger(const SlotEventTrigger&) {}

    std::vector<std::shared_ptr<Entry>> triggers;

    void OnPointerClick(platform::ui::PointerEventData&) override {
        auto snapshot = triggers;
        for (auto& entry : snapshot) entry->callback.Invoke();
    }
};

} // namespace game
