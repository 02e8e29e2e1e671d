#include "platform/engine/GameObject.h"

#include "platform/core/Console.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

using detail::SceneSystem;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    auto& system = SceneSystem::Get();
    system.EnsureHooks();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject& go = *owned;
    if (parent) {
        go.transform_.parent_ = parent->owner_;
        go.scene_ = parent->owner_->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        auto& scene = system.TargetScene();
        go.scene_ = &scene;
        scene.roots.push_back(std::move(owned));
    }
    return go;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->transform_.parent_)
        if (!go->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    SceneSystem::Get().Sync(*this);
}

Scene GameObject::scene() const {
    if (!scene_ || scene_->kind == detail::SceneData::Kind::Templates) return {};
    return SceneSystem::Get().HandleOf(*scene_);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (!component) return;
    component->gameObject_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    SceneSystem::Get().SyncComponent(c);
}

Ref<Component> GameObject::AddComponent(std::unique_ptr<Component> component) {
    Ref<Component> ref(component.get());
    Attach(std::move(component));
    return ref;
}

void Destroy(Object& object) { SceneSystem::Get().QueueDestroy(object); }
void Destroy(Object* object) {
    if (object) Destroy(*object);
}
void DestroyImmediate(Object& object) { SceneSystem::Get().DestroyNow(object); }
void DestroyImmediate(Object* object) {
    if (object) DestroyImmediate(*object);
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    return SceneSystem::Get().Copy(original, parent, !parent || instantiateInWorldSpace, nullptr);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Vector3 eulerAngles, Transform* parent) {
    return SceneSystem::Get().Copy(original, parent, false, [&](GameObject& copy) {
        copy.transform().SetPosition(position);
        copy.transform().SetEulerAngles(eulerAngles);
    });
}

void DontDestroyOnLoad(GameObject& object) {
    auto& system = SceneSystem::Get();
    auto* scene = SceneSystem::SceneOf(object);
    if (!scene || scene->kind == detail::SceneData::Kind::Templates) return;
    system.MoveRoot(object, system.Surviving());
}

void DontDestroyOnLoad(Component& component) { DontDestroyOnLoad(component.gameObject()); }

namespace detail {

std::vector<GameObject*> LiveRoots() { return SceneSystem::Get().LiveRoots(); }

size_t ComponentIndex(const Component& component) { return SceneSystem::ComponentIndex(component); }

} // namespace detail

} // namespace platform
