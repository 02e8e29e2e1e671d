/*
 * Owns the data of every scene and decides where new root objects go. Normal scenes sit in a list
 * in load order, while the surviving and template scenes have a slot each and are made on first
 * use. The active pointer and the build stack only point into that storage, so a scene must leave
 * them before it is destroyed. Changes to the set of live scenes raise the version that the live
 * lists follow.
 */
#include "platform/engine/SceneRegistry.h"

#include <algorithm>

#include "platform/engine/GuardedHook.h"

namespace platform::detail {

void SceneRegistry::RegisterBuilder(const std::string& name, SceneManager::Builder builder) {
    builders_[name] = std::move(builder);
}

const SceneManager::Builder* SceneRegistry::FindBuilder(const std::string& name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
}

SceneData& SceneRegistry::NewScene(std::string name, SceneData::Kind kind) {
    auto data = std::make_unique<SceneData>();
    // Handles count up from 1 and are not reused, so an old handle cannot match a newer scene and
    // 0 stays free for the empty one.
    data->handle = nextHandle_++;
    data->name = std::move(name);
    data->kind = kind;
    // Taken before the pointer is moved away; the data is on the heap, so the reference stays
    // valid when the list grows.
    SceneData& ref = *data;
    switch (kind) {
    case SceneData::Kind::Normal: scenes_.push_back(std::move(data)); break;
    case SceneData::Kind::DontDestroyOnLoad: surviving_ = std::move(data); break;
    case SceneData::Kind::Templates: templates_ = std::move(data); break;
    }
    ++version_;
    return ref;
}

SceneData& SceneRegistry::NewLoaded(std::string name) { return NewScene(std::move(name), SceneData::Kind::Normal); }

SceneData& SceneRegistry::TargetScene() {
    // Builds can nest, as when a scene's builder loads a template; the innermost one receives the
    // objects.
    if (!buildStack_.empty()) return *buildStack_.back();
    return ActiveOrDefault();
}

SceneData& SceneRegistry::ActiveOrDefault() {
    if (!active_) {
        if (scenes_.empty()) NewScene("Untitled", SceneData::Kind::Normal);
        // Falls back to the scene loaded earliest, without raising the active-scene event.
        active_ = scenes_.front().get();
    }
    return *active_;
}

SceneData& SceneRegistry::Templates() {
    return templates_ ? *templates_ : NewScene("Templates", SceneData::Kind::Templates);
}

SceneData& SceneRegistry::Surviving() {
    return surviving_ ? *surviving_ : NewScene("DontDestroyOnLoad", SceneData::Kind::DontDestroyOnLoad);
}

SceneData* SceneRegistry::Find(int handle) {
    if (handle == 0) return nullptr;
    for (auto& s : scenes_)
        if (s->handle == handle) return s.get();
    if (surviving_ && surviving_->handle == handle) return surviving_.get();
    return nullptr;
}

void SceneRegistry::Remove(SceneData& scene) {
    // Cleared before the erase, which destroys the data it points to. No event is raised here.
    if (active_ == &scene) active_ = nullptr;
    std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
    ++version_;
}

void SceneRegistry::SetActive(SceneData* scene) {
    if (active_ == scene) return;
    // The previous handle is made before the switch, so subscribers get both scenes while the
    // registry already reports the new one.
    Scene previous = active_ ? HandleOf(*active_) : Scene();
    active_ = scene;
    Guarded([&] { activeChanged_.Invoke(previous, scene ? HandleOf(*scene) : Scene()); });
}

void SceneRegistry::SetBuilding(SceneData& scene, bool building) {
    scene.building = building;
    ++version_;
}

void SceneRegistry::BuildInto(SceneData& scene, const std::function<void()>& build) {
    buildStack_.push_back(&scene);
    // The destructor pops the target even when the build throws; otherwise later objects would
    // keep going into the abandoned scene.
    struct Pop {
        std::vector<SceneData*>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{buildStack_};
    build();
}

// The handle counter is left alone, so handles from before the clear do not match scenes created
// after it.
void SceneRegistry::Clear() {
    buildStack_.clear();
    loaded_.Clear();
    unloaded_.Clear();
    activeChanged_.Clear();
    scenes_.clear();
    surviving_.reset();
    templates_.reset();
    active_ = nullptr;
    ++version_;
}

} // namespace platform::detail
