/*
 * Drives component hooks from a few flags on each component and from cached lists of what is live.
 * Syncing compares the state a component should have with the one it has and runs Awake, OnEnable
 * or OnDisable to close the gap. The frame phases and broadcasts work on lists of handles, because
 * a hook may destroy components or change the trees while a list is being walked. Version counters
 * tell when the cached lists have to be made again.
 */
#include "platform/engine/ComponentLifecycle.h"

#include "platform/engine/GuardedHook.h"
#include "platform/engine/ObjectTree.h"
#include "platform/engine/SceneRegistry.h"

namespace platform::detail {

namespace {

uint64_t treeVersion = 1;

// Marks a phase as running and restores the mark afterwards, so a phase run from inside another
// one uses a list of its own.
struct PhaseScope {
    explicit PhaseScope(bool& flag) : flag(flag), was(flag) { flag = true; }
    ~PhaseScope() { flag = was; }
    bool& flag;
    bool was;
};

} // namespace

uint64_t TreeVersion() { return treeVersion; }
void BumpTreeVersion() { ++treeVersion; }

void ComponentLifecycle::Sync(GameObject& root) {
    for (auto& go : Tree(root)) {
        if (!go) continue;
        // Handles are gathered first, since a hook may add or remove components and so upset a
        // walk over the object's own list.
        std::vector<Ref<Component>> components;
        for (auto& c : go->components_) components.emplace_back(c.get());
        for (auto& c : components)
            if (c) SyncComponent(*c);
    }
}

void ComponentLifecycle::SyncComponent(Component& c) {
    GameObject* go = c.gameObject_;
    if (!go) return;
    Ref<Component> self(&c);
    // Evaluated afresh at each use: Awake may deactivate the object or start its destruction, and
    // OnEnable must then not run.
    auto shouldRun = [&] {
        return !c.destroying_ && !go->destroying_ && SceneRegistry::IsLive(go->scene_) && go->activeInHierarchy();
    };
    if (!c.awoken_ && shouldRun()) {
        // The flag is set before the hook, so a sync started from inside Awake does not run it
        // again.
        c.awoken_ = true;
        Guarded([&] { c.Awake(); });
        if (!self) return;
    }
    bool wanted = c.enabled_ && shouldRun();
    if (wanted && !c.onEnabled_) {
        c.onEnabled_ = true;
        ++enabledVersion_;
        Guarded([&] { c.OnEnable(); });
    } else if (!wanted && c.onEnabled_) {
        c.onEnabled_ = false;
        ++enabledVersion_;
        Guarded([&] { c.OnDisable(); });
    }
}

void ComponentLifecycle::Refresh() {
    // Both lists hold plain pointers, so every removal from a tree has to set changed_ or move the
    // registry's version before they are read again.
    if (!changed_ && scenesVersion_ == scenes_.Version()) return;
    changed_ = false;
    ++listsVersion_;
    scenesVersion_ = scenes_.Version();
    liveRoots_.clear();
    for (auto& s : scenes_.Loaded())
        if (!s->building)
            for (auto& r : s->roots) liveRoots_.push_back(r.get());
    if (auto* surviving = scenes_.SurvivingIfAny())
        for (auto& r : surviving->roots) liveRoots_.push_back(r.get());
    liveComponents_.clear();
    for (auto* root : liveRoots_) CollectComponents(*root);
}

void ComponentLifecycle::CollectComponents(GameObject& go) {
    for (auto& c : go.components_) liveComponents_.push_back(c.get());
    for (auto& child : go.transform_.children_) CollectComponents(*child);
}

const std::vector<GameObject*>& ComponentLifecycle::LiveRoots() {
    Refresh();
    return liveRoots_;
}

std::vector<Ref<Component>>& ComponentLifecycle::PhaseList(std::vector<Ref<Component>>& nested) {
    Refresh();
    if (!inPhase_ && phaseListsVersion_ == listsVersion_ && phaseEnabledVersion_ == enabledVersion_) return phase_;
    // A nested phase fills its caller's local list, as the outer phase is still walking phase_.
    auto& list = inPhase_ ? nested : phase_;
    list.clear();
    for (Component* c : liveComponents_)
        if (c->onEnabled_) list.emplace_back(c);
    if (!inPhase_) {
        phaseListsVersion_ = listsVersion_;
        phaseEnabledVersion_ = enabledVersion_;
    }
    return list;
}

void ComponentLifecycle::RunUpdate() {
    std::vector<Ref<Component>> nested;
    auto& components = PhaseList(nested);
    // Has to follow PhaseList, which reads the mark to tell an outermost phase from a nested one.
    PhaseScope scope(inPhase_);
    // All pending Starts run before the first Update. The flags are tested again at each step
    // because an earlier hook may have disabled or destroyed the component.
    for (auto& c : components)
        if (c && c->onEnabled_ && !c->started_) {
            c->started_ = true;
            Guarded([&] { c->Start(); });
        }
    for (auto& c : components)
        if (c && c->onEnabled_ && c->started_) Guarded([&] { c->Update(); });
}

void ComponentLifecycle::RunLateUpdate() {
    std::vector<Ref<Component>> nested;
    auto& components = PhaseList(nested);
    PhaseScope scope(inPhase_);
    // A component first enabled during Update is in this list but not started, so its LateUpdate
    // waits until a RunUpdate has started it.
    for (auto& c : components)
        if (c && c->onEnabled_ && c->started_) Guarded([&] { c->LateUpdate(); });
}

void ComponentLifecycle::Broadcast(const std::function<void(Component&)>& call) {
    // All targets are chosen before the first call, so one that an earlier callback deactivates
    // still gets its own, while a destroyed one is skipped.
    std::vector<Ref<Component>> targets;
    for (auto* root : LiveRoots())
        for (auto& go : Tree(*root))
            if (go->activeInHierarchy())
                for (auto& c : go->components_)
                    if (c->awoken_ && !c->destroying_) targets.emplace_back(c.get());
    for (auto& c : targets)
        if (c) Guarded([&] { call(*c); });
}

void ComponentLifecycle::BroadcastPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}
void ComponentLifecycle::BroadcastFocus(bool focused) {
    Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void ComponentLifecycle::BroadcastQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

} // namespace platform::detail
