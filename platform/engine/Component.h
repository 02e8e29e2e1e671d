// Component: behaviour attached to a scene object, driven by the engine through its hooks.
// Hook order: Awake then OnEnable once the object is active in a loaded scene; Start before the
// first Update; Update and LateUpdate each frame while enabled; OnDisable when the component or
// its object stops being active; OnDestroy when it is destroyed (only if Awake ran).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace platform {

class GameObject;
class Transform;

namespace detail {
class SceneSystem;
class ComponentLifecycle;
class DestroyQueue;
class SceneTree;
}

class Component : public Object {
public:
    ~Component() override;

    // The object the component is attached to; throws MissingReferenceException before it is attached.
    GameObject& gameObject() const;
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and its OnEnable has run.
    bool isActiveAndEnabled() const { return onEnabled_; }

    // Lookups on the component's object (see GameObject).
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // A copy for Instantiate. Components made copyable through Cloneable<Self> override it; the
    // default gives none, and such a component is left out of copies.
    virtual std::unique_ptr<Component> Clone() const;

protected:
    Component() = default;
    // Copies the settings (the enabled flag) but no attachment or lifecycle state.
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*pauseStatus*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class detail::ComponentLifecycle;
    friend class detail::DestroyQueue;
    friend class detail::SceneTree;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
};

// Makes a component class copyable for Instantiate in one line:
//   class Spinner : public platform::Cloneable<Spinner> { ... };
//   class FastSpinner : public platform::Cloneable<FastSpinner, Spinner> { ... };
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace platform

#include "platform/engine/GameObject.h"
