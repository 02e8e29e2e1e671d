// GameObject: a node of a scene tree with a name, tag, layer, active flag, a Transform and
// components. Objects are owned by their scene; create them with GameObject::Create, copy them
// with Instantiate, and destroy them with Destroy (at the end of the frame) or DestroyImmediate.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace platform {

class GameObject final : public Object {
public:
    // A new empty object, a root of the scene new objects go to (the active scene, or the scene or
    // template being built), or the last child of `parent`.
    static GameObject& Create(std::string name = "New Game Object", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene scene() const;

    // Adds a component; on an object active in a loaded scene its Awake and OnEnable run at once.
    template <class T, class... A>
    Ref<T> AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component class");
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        Ref<T> ref(c.get());
        Attach(std::move(c));
        return ref;
    }
    // Adds a component made elsewhere (by run-time type).
    Ref<Component> AddComponent(std::unique_ptr<Component> component);

    // First component of class T or implementing interface T; none when there is none.
    template <class T>
    Ref<T> GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return Ref<T>(c->life_, p);
        return {};
    }
    template <class T>
    bool TryGetComponent(Ref<T>& out) const {
        out = GetComponent<T>();
        return static_cast<bool>(out);
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(Ref<T>(c->life_, p));
        return out;
    }
    // Calls `f` with each component of class T or implementing interface T, as GetComponents
    // would list them, without making the list.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (size_t i = 0; i < components_.size(); ++i)
            if (auto* p = dynamic_cast<T*>(components_[i].get())) f(Ref<T>(components_[i]->life_, p));
    }
    // Depth first over this object and its descendants; inactive objects only with includeInactive.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return {};
        if (auto r = GetComponent<T>()) return r;
        for (auto& child : transform_.children_)
            if (auto r = child->GetComponentInChildren<T>(includeInactive)) return r;
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        CollectInChildren<T>(includeInactive, out);
        return out;
    }
    // This object, then its parents up to the root; inactive objects only with includeInactive.
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->transform_.parent_)
            if (includeInactive || go->activeInHierarchy())
                if (auto r = go->GetComponent<T>()) return r;
        return {};
    }

private:
    friend class Transform;
    friend class detail::SceneSystem;
    friend class detail::ComponentLifecycle;
    friend class detail::DestroyQueue;
    friend class detail::SceneTree;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(bool includeInactive, std::vector<Ref<T>>& out) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(Ref<T>(c->life_, p));
        for (auto& child : transform_.children_) child->CollectInChildren<T>(includeInactive, out);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    detail::SceneData* scene_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroys the object (with its children) or the component at the end of the current frame.
void Destroy(Object& object);
void Destroy(Object* object);
template <class T>
void Destroy(const Ref<T>& ref) {
    if (auto& life = ref.Life(); life && life->object) Destroy(life->object);
}
// Destroys at once: OnDisable and OnDestroy run before this returns.
void DestroyImmediate(Object& object);
void DestroyImmediate(Object* object);
template <class T>
void DestroyImmediate(const Ref<T>& ref) {
    if (auto& life = ref.Life(); life && life->object) DestroyImmediate(life->object);
}

// Copies a template object with its children and components. Under `parent` the copy keeps the
// template's local placement (or its world placement with instantiateInWorldSpace); without one it
// becomes a root of the scene new objects go to. Handles among the copied components that named
// objects of the template name the corresponding copies. The copy's name gets "(Clone)".
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
GameObject& Instantiate(const GameObject& original, Vector3 position, Vector3 eulerAngles, Transform* parent = nullptr);
// Copies the component's object and gives the copy's corresponding component.
template <class T>
    requires std::is_base_of_v<Component, T>
Ref<T> Instantiate(const T& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);

// Moves a root object (with its children) to the scene that survives single scene loads.
void DontDestroyOnLoad(GameObject& object);
void DontDestroyOnLoad(Component& component);

namespace detail {
// Root objects of every loaded scene, the surviving scene last (templates are not included).
// Valid until the next change to a scene tree.
const std::vector<GameObject*>& LiveRoots();
// Index of `component` among its object's components.
size_t ComponentIndex(const Component& component);
} // namespace detail

// Components of class or interface T in the loaded scenes, in scene and tree order.
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    std::vector<Ref<T>> out;
    for (auto* root : detail::LiveRoots()) {
        auto part = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
    for (auto* root : detail::LiveRoots())
        if (auto r = root->GetComponentInChildren<T>(includeInactive)) return r;
    return {};
}

template <class T>
    requires std::is_base_of_v<Component, T>
Ref<T> Instantiate(const T& original, Transform* parent, bool instantiateInWorldSpace) {
    GameObject& copy = Instantiate(original.gameObject(), parent, instantiateInWorldSpace);
    auto all = copy.GetComponents<Component>();
    size_t index = detail::ComponentIndex(original);
    // A component left out of the copy shifts the indices; fall back to the first of the same class.
    if (index < all.size() && typeid(*all[index]) == typeid(original)) return all[index].template As<T>();
    for (auto& c : all)
        if (typeid(*c) == typeid(original)) return c.template As<T>();
    return {};
}

template <class T>
Ref<T> Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return gameObject().GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject().GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return gameObject().GetComponentInParent<T>(includeInactive);
}

} // namespace platform
