/*
 * Destroys objects and components, either at once or from a queue emptied at the end of the frame.
 * Each goes through the same steps: mark as being destroyed, sync so that OnDisable runs, call
 * OnDestroy where Awake ran, clear the handles, and only then free the memory. Hooks can destroy
 * further things along the way, so handles are checked again after each round of calls.
 */
#include "platform/engine/DestroyQueue.h"

#include <algorithm>

#include "platform/engine/ComponentLifecycle.h"
#include "platform/engine/GuardedHook.h"
#include "platform/engine/ObjectTree.h"
#include "platform/engine/SceneTree.h"

namespace platform::detail {

void DestroyQueue::Queue(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroying_) return;
        go->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->destroying_) return;
        c->pendingDestroy_ = true;
    }
    // The life record is queued, not the object. An object queued twice, or destroyed before its
    // turn, has a null pointer there and is skipped.
    queue_.push_back(object.life_);
}

void DestroyQueue::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyTree(*go);
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c || c->destroying_) return;
    Ref<Component> self(c);
    c->destroying_ = true;
    // With destroying_ set, the sync finds the component should no longer run and calls OnDisable
    // if it was enabled.
    lifecycle_.SyncComponent(*c);
    if (c->awoken_ && self) Guarded([&] { c->OnDestroy(); });
    if (!self) return;
    GameObject* go = c->gameObject_;
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    // Ownership moves to a local, so the component outlives its removal from the list and is freed
    // at the end of the function, after its handles are cleared.
    auto owned = std::move(*it);
    list.erase(it);
    lifecycle_.TreeChanged();
    owned->life_->object = nullptr;
}

void DestroyQueue::DestroyTree(GameObject& root) {
    if (root.destroying_) return;
    Ref<GameObject> self(&root);
    auto objects = Tree(root);
    // The whole tree is marked before any hook runs, so no Awake or OnEnable starts in it and a
    // nested destroy of one of its members returns early.
    for (auto& go : objects) {
        go->destroying_ = true;
        for (auto& c : go->components_) c->destroying_ = true;
    }
    // OnDisable runs throughout the tree before the first OnDestroy.
    for (auto& go : objects)
        if (go) lifecycle_.Sync(*go);
    for (auto& go : objects) {
        if (!go) continue;
        std::vector<Ref<Component>> components;
        for (auto& c : go->components_)
            if (c->awoken_) components.emplace_back(c.get());
        for (auto& c : components)
            if (c) Guarded([&] { c->OnDestroy(); });
    }
    if (!self) return;
    // Handles read none from here on, also while the objects' destructors run.
    for (auto& go : Tree(root)) {
        for (auto& c : go->components_) c->life_->object = nullptr;
        go->life_->object = nullptr;
    }
    auto owned = tree_.Detach(root);
}

void DestroyQueue::RunEndOfFrame() {
    // Objects destroyed from OnDestroy go in the same frame, within reason.
    for (int round = 0; round < 16 && !queue_.empty(); ++round) {
        // Taking the batch out lets hooks queue more while it is walked; those form the next
        // round, and what remains after 16 rounds stays for the next call.
        auto batch = std::move(queue_);
        queue_.clear();
        for (auto& life : batch)
            if (life->object) DestroyNow(*life->object);
    }
}

} // namespace platform::detail
