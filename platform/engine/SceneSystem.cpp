#include "platform/engine/SceneSystem.h"

#include <algorithm>

#include <boost/core/demangle.hpp>

#include "platform/core/Console.h"
#include "platform/engine/FrameLoop.h"

namespace platform::detail {

namespace {

// A throwing hook is logged and the engine goes on, as the player does.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Console::Exception(e);
    } catch (...) {
        Console::Exception(std::current_exception());
    }
}

void CollectTree(GameObject& go, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(&go);
    for (int i = 0; i < go.transform().childCount(); ++i) CollectTree(go.transform().GetChild(i).gameObject(), out);
}

std::vector<Ref<GameObject>> Tree(GameObject& root) {
    std::vector<Ref<GameObject>> out;
    CollectTree(root, out);
    return out;
}

struct RemapScope {
    explicit RemapScope(CloneRemap* remap) : previous(ActiveCloneRemap()) { ActiveCloneRemap() = remap; }
    ~RemapScope() { ActiveCloneRemap() = previous; }
    CloneRemap* previous;
};

} // namespace

SceneSystem& SceneSystem::Get() {
    // Never destroyed: components' destructors must not run after the console and other
    // singletons have gone at process exit.
    static SceneSystem* system = new SceneSystem();
    return *system;
}

SceneData& SceneSystem::NewScene(std::string name, SceneData::Kind kind) {
    auto data = std::make_unique<SceneData>();
    data->handle = nextHandle_++;
    data->name = std::move(name);
    data->kind = kind;
    SceneData& ref = *data;
    switch (kind) {
    case SceneData::Kind::Normal: scenes.push_back(std::move(data)); break;
    case SceneData::Kind::DontDestroyOnLoad: surviving_ = std::move(data); break;
    case SceneData::Kind::Templates: templates_ = std::move(data); break;
    }
    return ref;
}

SceneData& SceneSystem::TargetScene() {
    if (!buildStack_.empty()) return *buildStack_.back();
    return ActiveOrDefault();
}

SceneData& SceneSystem::ActiveOrDefault() {
    if (!active) {
        if (scenes.empty()) NewScene("Untitled", SceneData::Kind::Normal);
        active = scenes.front().get();
    }
    return *active;
}

SceneData& SceneSystem::Templates() {
    return templates_ ? *templates_ : NewScene("Templates", SceneData::Kind::Templates);
}

SceneData& SceneSystem::Surviving() {
    return surviving_ ? *surviving_ : NewScene("DontDestroyOnLoad", SceneData::Kind::DontDestroyOnLoad);
}

SceneData* SceneSystem::Find(int handle) {
    if (handle == 0) return nullptr;
    for (auto& s : scenes)
        if (s->handle == handle) return s.get();
    if (surviving_ && surviving_->handle == handle) return surviving_.get();
    return nullptr;
}

// ---- lifecycle

void SceneSystem::Sync(GameObject& root) {
    for (auto& go : Tree(root)) {
        if (!go) continue;
        std::vector<Ref<Component>> components;
        for (auto& c : go->components_) components.emplace_back(c.get());
        for (auto& c : components)
            if (c) SyncComponent(*c);
    }
}

void SceneSystem::SyncComponent(Component& c) {
    GameObject* go = c.gameObject_;
    if (!go) return;
    Ref<Component> self(&c);
    auto shouldRun = [&] { return !c.destroying_ && !go->destroying_ && IsLive(go->scene_) && go->activeInHierarchy(); };
    if (!c.awoken_ && shouldRun()) {
        c.awoken_ = true;
        Guarded([&] { c.Awake(); });
        if (!self) return;
    }
    bool wanted = c.enabled_ && shouldRun();
    if (wanted && !c.onEnabled_) {
        c.onEnabled_ = true;
        Guarded([&] { c.OnEnable(); });
    } else if (!wanted && c.onEnabled_) {
        c.onEnabled_ = false;
        Guarded([&] { c.OnDisable(); });
    }
}

std::vector<Ref<Component>> SceneSystem::LiveComponents() {
    std::vector<Ref<Component>> out;
    for (auto* root : LiveRoots())
        for (auto& go : Tree(*root))
            for (auto& c : go->components_)
                if (c->onEnabled_) out.emplace_back(c.get());
    return out;
}

void SceneSystem::RunUpdate() {
    auto components = LiveComponents();
    for (auto& c : components)
        if (c && c->onEnabled_ && !c->started_) {
            c->started_ = true;
            Guarded([&] { c->Start(); });
        }
    for (auto& c : components)
        if (c && c->onEnabled_ && c->started_) Guarded([&] { c->Update(); });
}

void SceneSystem::RunLateUpdate() {
    for (auto& c : LiveComponents())
        if (c && c->onEnabled_ && c->started_) Guarded([&] { c->LateUpdate(); });
}

void SceneSystem::Broadcast(const std::function<void(Component&)>& call) {
    std::vector<Ref<Component>> targets;
    for (auto* root : LiveRoots())
        for (auto& go : Tree(*root))
            if (go->activeInHierarchy())
                for (auto& c : go->components_)
                    if (c->awoken_ && !c->destroying_) targets.emplace_back(c.get());
    for (auto& c : targets)
        if (c) Guarded([&] { call(*c); });
}

void SceneSystem::BroadcastPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}
void SceneSystem::BroadcastFocus(bool focused) {
    Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void SceneSystem::BroadcastQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

// ---- destruction

void SceneSystem::QueueDestroy(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroying_) return;
        go->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->destroying_) return;
        c->pendingDestroy_ = true;
    }
    EnsureHooks();
    destroyQueue_.push_back(object.life_);
}

void SceneSystem::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyTree(*go);
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c || c->destroying_) return;
    Ref<Component> self(c);
    c->destroying_ = true;
    SyncComponent(*c);
    if (c->awoken_ && self) Guarded([&] { c->OnDestroy(); });
    if (!self) return;
    GameObject* go = c->gameObject_;
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    auto owned = std::move(*it);
    list.erase(it);
    owned->life_->object = nullptr;
}

void SceneSystem::DestroyTree(GameObject& root) {
    if (root.destroying_) return;
    Ref<GameObject> self(&root);
    auto objects = Tree(root);
    for (auto& go : objects) {
        go->destroying_ = true;
        for (auto& c : go->components_) c->destroying_ = true;
    }
    for (auto& go : objects)
        if (go) Sync(*go);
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
    auto owned = Detach(root);
}

void SceneSystem::RunEndOfFrame() {
    // Objects destroyed from OnDestroy go in the same frame, within reason.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& life : batch)
            if (life->object) DestroyNow(*life->object);
    }
}

// ---- tree

std::vector<std::unique_ptr<GameObject>>& SceneSystem::SiblingsOf(GameObject& go) {
    return go.transform_.parent_ ? go.transform_.parent_->transform_.children_ : go.scene_->roots;
}

void SceneSystem::SetScene(GameObject& go, SceneData* scene) {
    go.scene_ = scene;
    for (auto& child : go.transform_.children_) SetScene(*child, scene);
}

std::unique_ptr<GameObject> SceneSystem::Detach(GameObject& go) {
    auto& siblings = SiblingsOf(go);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &go; });
    if (it == siblings.end()) return nullptr;
    auto owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void SceneSystem::MoveRoot(GameObject& go, SceneData& scene) {
    if (go.transform_.parent_) {
        Console::Warning("Only root objects can be moved to another scene: " + go.name());
        return;
    }
    if (go.scene_ == &scene) return;
    auto owned = Detach(go);
    SetScene(go, &scene);
    scene.roots.push_back(std::move(owned));
    Sync(go);
}

size_t SceneSystem::ComponentIndex(const Component& component) {
    auto& list = component.gameObject().components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &component) return i;
    return list.size();
}

GameObject& SceneSystem::Copy(const GameObject& original, Transform* parent, bool keepWorld,
                              const std::function<void(GameObject&)>& place) {
    EnsureHooks();
    CloneRemap remap;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::function<std::unique_ptr<GameObject>(const GameObject&)> copyTree = [&](const GameObject& from) {
        std::unique_ptr<GameObject> to(new GameObject(from.name_));
        to->tag_ = from.tag_;
        to->layer_ = from.layer_;
        to->activeSelf_ = from.activeSelf_;
        to->transform_.localPosition_ = from.transform_.localPosition_;
        to->transform_.localScale_ = from.transform_.localScale_;
        to->transform_.localEuler_ = from.transform_.localEuler_;
        remap.lives[from.life_.get()] = to->life_;
        pairs.emplace_back(&from, to.get());
        for (auto& child : from.transform_.children_) {
            auto copy = copyTree(*child);
            copy->transform_.parent_ = to.get();
            to->transform_.children_.push_back(std::move(copy));
        }
        return to;
    };
    auto root = copyTree(original);
    root->name_ += "(Clone)";

    // Every copied component gets its life record before any is copied, so handles between
    // components of the template can be pointed at copies that do not exist yet.
    for (auto& [from, to] : pairs)
        for (auto& c : from->components_) remap.lives[c->life_.get()] = std::make_shared<ObjectLife>();
    {
        RemapScope scope(&remap);
        for (auto& [from, to] : pairs)
            for (auto& c : from->components_) {
                auto copy = c->Clone();
                if (!copy) {
                    Console::Error("Component " + boost::core::demangle(typeid(*c).name()) + " on " + from->name_ +
                                   " cannot be copied; the copy goes without it.");
                    continue;
                }
                auto& life = remap.lives[c->life_.get()];
                copy->life_->object = nullptr;
                copy->life_ = life;
                life->object = copy.get();
                copy->gameObject_ = to;
                to->components_.push_back(std::move(copy));
            }
    }

    Vector3 worldPos = original.transform_.position(), worldEuler = original.transform_.eulerAngles(),
            worldScale = original.transform_.lossyScale();
    GameObject& go = *root;
    SceneData* scene = parent ? parent->owner_->scene_ : &TargetScene();
    SetScene(go, scene);
    if (parent) {
        go.transform_.parent_ = parent->owner_;
        parent->children_.push_back(std::move(root));
    } else {
        scene->roots.push_back(std::move(root));
    }
    if (keepWorld) {
        go.transform_.SetPosition(worldPos);
        go.transform_.SetEulerAngles(worldEuler);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        go.transform_.localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                     ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                     ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    if (place) place(go);
    Sync(go);
    return go;
}

// ---- scenes

std::vector<GameObject*> SceneSystem::LiveRoots() {
    std::vector<GameObject*> out;
    for (auto& s : scenes)
        if (!s->building)
            for (auto& r : s->roots) out.push_back(r.get());
    if (surviving_)
        for (auto& r : surviving_->roots) out.push_back(r.get());
    return out;
}

void SceneSystem::BuildInto(SceneData& scene, const std::function<void()>& build) {
    buildStack_.push_back(&scene);
    struct Pop {
        std::vector<SceneData*>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{buildStack_};
    build();
}

void SceneSystem::SetActive(SceneData* scene) {
    if (active == scene) return;
    Scene previous = active ? HandleOf(*active) : Scene();
    active = scene;
    Guarded([&] { activeChanged.Invoke(previous, scene ? HandleOf(*scene) : Scene()); });
}

Scene SceneSystem::Load(const std::string& name, LoadSceneMode mode) {
    auto it = builders.find(name);
    if (it == builders.end()) {
        Console::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
        return {};
    }
    EnsureHooks();
    SceneManager::Builder build = it->second;
    Scene previousActive = active ? HandleOf(*active) : Scene();
    if (mode == LoadSceneMode::Single) {
        std::vector<SceneData*> old;
        for (auto& s : scenes) old.push_back(s.get());
        for (auto* s : old) UnloadNow(*s, false);
    }
    SceneData& scene = NewScene(name, SceneData::Kind::Normal);
    Scene handle = HandleOf(scene);
    scene.building = true;
    Guarded([&] { BuildInto(scene, [&] { build(handle); }); });
    scene.building = false;
    if (mode == LoadSceneMode::Single || !active) {
        active = &scene;
        Guarded([&] { activeChanged.Invoke(previousActive, handle); });
    }
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene.roots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) Sync(*r);
    Guarded([&] { loaded.Invoke(handle, mode); });
    return handle;
}

bool SceneSystem::Unload(SceneData& scene) {
    if (scene.kind != SceneData::Kind::Normal) return false;
    if (scenes.size() <= 1) {
        Console::Warning("Unloading the last loaded scene " + scene.name + " is not supported.");
        return false;
    }
    UnloadNow(scene, true);
    return true;
}

void SceneSystem::UnloadNow(SceneData& scene, bool pickNewActive) {
    Scene handle = HandleOf(scene);
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene.roots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) DestroyTree(*r);
    bool wasActive = active == &scene;
    std::erase_if(scenes, [&](auto& s) { return s.get() == &scene; });
    if (wasActive) {
        active = nullptr;
        if (pickNewActive && !scenes.empty()) {
            active = scenes.front().get();
            Guarded([&] { activeChanged.Invoke(handle, HandleOf(*active)); });
        }
    }
    Guarded([&] { unloaded.Invoke(handle); });
}

void SceneSystem::Queue(std::shared_ptr<AsyncOperation> op, std::function<Scene()> run, bool isLoad) {
    EnsureHooks();
    pending.push_back(PendingOp{std::move(op), std::move(run), isLoad});
}

void SceneSystem::RunPending() {
    // Work queued while this runs waits for the next frame; a load waiting for activation holds
    // back everything queued after it.
    size_t count = pending.size();
    for (size_t i = 0; i < count && !pending.empty(); ++i) {
        auto& next = pending.front();
        if (next.isLoad && !next.op->allowSceneActivation()) {
            next.op->progress_ = 0.9f;
            break;
        }
        PendingOp item = std::move(next);
        pending.pop_front();
        Scene scene = item.run();
        item.op->Complete(scene);
    }
}

// ---- frame hooks and reset

void SceneSystem::EnsureHooks() {
    auto& loop = FrameLoop::Main();
    if (hooksInstalled_) return;
    loop.AddPersistent(FramePhase::Initialization, [this] { RunPending(); });
    loop.AddPersistent(FramePhase::Update, [this] { RunUpdate(); });
    loop.AddPersistent(FramePhase::LateUpdate, [this] { RunLateUpdate(); });
    loop.AddPersistent(FramePhase::EndOfFrame, [this] { RunEndOfFrame(); });
    hooksInstalled_ = true;
}

void SceneSystem::Reset() {
    pending.clear();
    destroyQueue_.clear();
    buildStack_.clear();
    loaded.Clear();
    unloaded.Clear();
    activeChanged.Clear();
    auto destroyAll = [&](SceneData* scene) {
        if (!scene) return;
        std::vector<Ref<GameObject>> roots;
        for (auto& r : scene->roots) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (r) DestroyTree(*r);
    };
    for (auto& s : scenes) destroyAll(s.get());
    destroyAll(surviving_.get());
    destroyAll(templates_.get());
    scenes.clear();
    surviving_.reset();
    templates_.reset();
    active = nullptr;
    destroyQueue_.clear();
    // The frame hooks are persistent: they survive the loop's reset and must not be added again.
}

} // namespace platform::detail
