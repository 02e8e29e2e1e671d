/*
 * Holds the parts of GameObject that need the scene runtime, and the free functions for
 * destroying, copying and moving objects. Nearly all of them pass the work to the one SceneSystem.
 * Changes to the active flag or the component list are stored first and then reported to its
 * lifecycle, which works from the stored state.
 */
#include "platform/engine/GameObject.h"

#include "platform/core/Console.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

using detail::SceneSystem;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return SceneSystem::Get().Create(std::move(name), parent);
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Walks up to the root and stops at the first inactive object, so an active child of an inactive
// parent gives false.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->transform_.parent_)
        if (!go->activeSelf_) return false;
    return true;
}

// An unchanged flag skips the sync; otherwise the flag is stored first, because Sync reads it from
// the object.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    SceneSystem::Get().Lifecycle().Sync(*this);
}

// Gives an empty handle for an object without a scene and for one inside a template.
Scene GameObject::scene() const {
    if (!scene_ || scene_->kind == detail::SceneData::Kind::Templates) return {};
    return SceneSystem::Get().Scenes().HandleOf(*scene_);
}

// Takes ownership; null is ignored. The owner is set before the sync, since hooks run there may
// ask for gameObject(). The reference c stays valid when the vector grows, because the component
// itself lives on the heap.
void GameObject::Attach(std::unique_ptr<Component> component) {
    if (!component) return;
    component->gameObject_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    auto& lifecycle = SceneSystem::Get().Lifecycle();
    lifecycle.TreeChanged();
    lifecycle.SyncComponent(c);
}

// The handle is made first, because Attach takes the pointer away.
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

// Without a parent the world placement is asked for, whatever the flag says.
GameObject& Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    return SceneSystem::Get().Copy(original, parent, !parent || instantiateInWorldSpace, nullptr);
}

// The placement comes from the callback, so the template's world placement is not asked for.
GameObject& Instantiate(const GameObject& original, Vector3 position, Vector3 eulerAngles, Transform* parent) {
    return SceneSystem::Get().Copy(original, parent, false, [&](GameObject& copy) {
        copy.transform().SetPosition(position);
        copy.transform().SetEulerAngles(eulerAngles);
    });
}

void DontDestroyOnLoad(GameObject& object) {
    auto& system = SceneSystem::Get();
    auto* scene = detail::SceneTree::SceneOf(object);
    if (!scene || scene->kind == detail::SceneData::Kind::Templates) return;
    system.Tree().MoveRoot(object, system.Scenes().Surviving());
}

void DontDestroyOnLoad(Component& component) { DontDestroyOnLoad(component.gameObject()); }

namespace detail {

const std::vector<GameObject*>& LiveRoots() { return SceneSystem::Get().Lifecycle().LiveRoots(); }

size_t ComponentIndex(const Component& component) { return SceneTree::ComponentIndex(component); }

} // namespace detail

} // namespace platform
