// The lifecycle room of the scene runtime: brings components to the state their object and flag
// ask for (Awake, OnEnable, OnDisable), runs Start, Update and LateUpdate, and broadcasts the
// application callbacks. It keeps the live lists (root objects of the live scenes, and their
// components in tree order) and follows changes to the trees instead of walking them every frame,
// so a frame without changes allocates nothing. Engine-internal.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/TreeVersion.h"

namespace platform::detail {

class SceneRegistry;

class ComponentLifecycle {
public:
    explicit ComponentLifecycle(SceneRegistry& scenes) : scenes_(scenes) {}

    // Each component of the subtree, in tree order.
    void Sync(GameObject& root);
    void SyncComponent(Component& component);

    // Something was added to, moved in or taken out of an object tree: the live lists follow.
    void TreeChanged() {
        changed_ = true;
        BumpTreeVersion();
    }
    // Root objects of every loaded scene that is not being built, the surviving scene last.
    const std::vector<GameObject*>& LiveRoots();

    void RunUpdate();
    void RunLateUpdate();
    // Application callbacks to every awake component on an active object of a loaded scene.
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

private:
    void Broadcast(const std::function<void(Component&)>& call);
    void Refresh();
    void CollectComponents(GameObject& go);
    // The enabled components of the live trees as this phase begins; hooks that change the trees
    // meanwhile take effect from the next phase. The outermost phase's list is kept while neither
    // the trees nor any component's enabled state changed, so a steady frame makes it once.
    std::vector<Ref<Component>>& PhaseList(std::vector<Ref<Component>>& nested);

    SceneRegistry& scenes_;
    bool changed_ = true;
    uint64_t scenesVersion_ = 0;
    std::vector<GameObject*> liveRoots_;
    std::vector<Component*> liveComponents_;
    std::vector<Ref<Component>> phase_;
    bool inPhase_ = false;
    // Move on when the live lists are made again and when a component is enabled or disabled.
    uint64_t listsVersion_ = 0;
    uint64_t enabledVersion_ = 0;
    // What phase_ was made at; listsVersion_ 0: not made yet.
    uint64_t phaseListsVersion_ = 0;
    uint64_t phaseEnabledVersion_ = 0;
};

} // namespace platform::detail
