/*
 * Carries out scene loads, unloads and the full reset, and passes object creation, copying and
 * deferred destruction to the rooms once the frame hooks are in place. A single load and an
 * explicit unload share one teardown: destroy the roots, remove the scene, raise the events. Scene
 * builders and event subscribers run through Guarded. Scene and root lists are copied before they
 * are walked, because the work done on each entry can change the originals.
 */
#include "platform/engine/SceneSystem.h"

#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GuardedHook.h"

namespace platform::detail {

SceneSystem& SceneSystem::Get() {
    // Never destroyed: components' destructors must not run after the console and other
    // singletons have gone at process exit.
    static SceneSystem* system = new SceneSystem();
    return *system;
}

// The rooms are handed to one another here, so the class must declare scenes_ before lifecycle_,
// and both before tree_ and destroy_.
SceneSystem::SceneSystem() : lifecycle_(scenes_), tree_(scenes_, lifecycle_), destroy_(lifecycle_, tree_) {}

GameObject& SceneSystem::Create(std::string name, Transform* parent) {
    EnsureHooks();
    return tree_.Add(std::unique_ptr<GameObject>(new GameObject(std::move(name))), parent);
}

void SceneSystem::QueueDestroy(Object& object) {
    EnsureHooks();
    destroy_.Queue(object);
}

GameObject& SceneSystem::Copy(const GameObject& original, Transform* parent, bool keepWorld,
                              const std::function<void(GameObject&)>& place) {
    EnsureHooks();
    return tree_.Copy(original, parent, keepWorld, place);
}

void SceneSystem::QueueSceneOp(std::shared_ptr<AsyncOperation> op, std::function<Scene()> run, bool isLoad) {
    EnsureHooks();
    loads_.Queue(std::move(op), std::move(run), isLoad);
}

void SceneSystem::DestroyRoots(SceneData& scene) {
    std::vector<Ref<GameObject>> roots;
    // Handles are gathered first because destroying a tree edits scene.roots. A root that goes
    // away while an earlier one is destroyed then tests false below and is skipped.
    for (auto& r : scene.roots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) destroy_.DestroyTree(*r);
}

Scene SceneSystem::Load(const std::string& name, LoadSceneMode mode) {
    const SceneManager::Builder* found = scenes_.FindBuilder(name);
    if (!found) {
        Console::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
        return {};
    }
    EnsureHooks();
    // `found` points at the registry's own entry. The copy keeps this load independent of what
    // hooks and event subscribers do to the registry before the builder runs.
    SceneManager::Builder build = *found;
    SceneData* previous = scenes_.Active();
    // The handle is taken before the unloads below, as the active-changed event still has to name
    // the previous scene after its data is removed.
    Scene previousActive = previous ? scenes_.HandleOf(*previous) : Scene();
    if (mode == LoadSceneMode::Single) {
        std::vector<SceneData*> old;
        for (auto& s : scenes_.Loaded()) old.push_back(s.get());
        // Passing false keeps the teardown from activating another old scene in between, so
        // subscribers see one change, from the previous scene to the new one.
        for (auto* s : old) UnloadNow(*s, false);
    }
    SceneData& scene = scenes_.NewLoaded(name);
    Scene handle = scenes_.HandleOf(scene);
    scenes_.SetBuilding(scene, true);
    Guarded([&] { scenes_.BuildInto(scene, [&] { build(handle); }); });
    scenes_.SetBuilding(scene, false);
    // An additive load leaves the active scene alone unless there is none.
    if (mode == LoadSceneMode::Single || !scenes_.Active()) {
        scenes_.SetActiveQuietly(&scene);
        Guarded([&] { scenes_.ActiveChangedEvent().Invoke(previousActive, handle); });
    }
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene.roots) roots.emplace_back(r.get());
    // Roots are synced only after the whole scene is built and the active scene is settled.
    // Handles are used because a sync may remove a later root.
    for (auto& r : roots)
        if (r) lifecycle_.Sync(*r);
    Guarded([&] { scenes_.LoadedEvent().Invoke(handle, mode); });
    return handle;
}

bool SceneSystem::Unload(SceneData& scene) {
    if (scene.kind != SceneData::Kind::Normal) return false;
    if (scenes_.Loaded().size() <= 1) {
        Console::Warning("Unloading the last loaded scene " + scene.name + " is not supported.");
        return false;
    }
    UnloadNow(scene, true);
    return true;
}

void SceneSystem::UnloadNow(SceneData& scene, bool pickNewActive) {
    Scene handle = scenes_.HandleOf(scene);
    DestroyRoots(scene);
    // Must be read before Remove; the scene's data is not touched after that, and the events use
    // the handle.
    bool wasActive = scenes_.Active() == &scene;
    scenes_.Remove(scene);
    if (wasActive && pickNewActive && !scenes_.Loaded().empty()) {
        SceneData* next = scenes_.Loaded().front().get();
        scenes_.SetActiveQuietly(next);
        Guarded([&] { scenes_.ActiveChangedEvent().Invoke(handle, scenes_.HandleOf(*next)); });
    }
    Guarded([&] { scenes_.UnloadedEvent().Invoke(handle); });
}

void SceneSystem::EnsureHooks() {
    if (hooksInstalled_) return;
    auto& loop = FrameLoop::Main();
    // The hooks run queued scene operations first, then updates, late updates and queued
    // destruction. Capturing `this` is fine as the system is never destroyed.
    loop.AddPersistent(FramePhase::Initialization, [this] { loads_.RunPending(); });
    loop.AddPersistent(FramePhase::Update, [this] { lifecycle_.RunUpdate(); });
    loop.AddPersistent(FramePhase::LateUpdate, [this] { lifecycle_.RunLateUpdate(); });
    loop.AddPersistent(FramePhase::EndOfFrame, [this] { destroy_.RunEndOfFrame(); });
    hooksInstalled_ = true;
}

void SceneSystem::Reset() {
    loads_.Clear();
    destroy_.Clear();
    // The events' subscribers are dropped before the objects go, as the scenes are not unloaded.
    scenes_.LoadedEvent().Clear();
    scenes_.UnloadedEvent().Clear();
    scenes_.ActiveChangedEvent().Clear();
    std::vector<SceneData*> all;
    for (auto& s : scenes_.Loaded()) all.push_back(s.get());
    // The surviving and template scenes are not part of Loaded(), so they are added by hand.
    if (auto* s = scenes_.SurvivingIfAny()) all.push_back(s);
    if (auto* s = scenes_.TemplatesIfAny()) all.push_back(s);
    for (auto* s : all) DestroyRoots(*s);
    scenes_.Clear();
    // A second clear, for destruction queued by hooks that ran while the roots were destroyed.
    destroy_.Clear();
    lifecycle_.TreeChanged();
    // The frame hooks are persistent: they stay installed across the loop's reset.
}

} // namespace platform::detail
