// Binding sources that come from the engine: a new component on a new scene object, a packaged
// resource, and a component of a copy of a resource template. Components stay owned by their
// objects; the container holds them without owning them.
//   Container().Bind<MinimizeAppService>().FromProvider<MinimizeAppService>(NewComponentOnNewGameObject<MinimizeAppService>()).AsSingle().NonLazy();
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/TypeName.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace platform {

namespace detail {
// Objects made for the project-wide container outlive every scene, as the project does.
void PlaceForContainer(GameObject& object, const di::DiContainer& container);
// Runs the injection method of every component of the tree that has one.
void InjectTree(GameObject& root, di::DiContainer& container);

template <class T>
std::shared_ptr<void> Unowned(T* component) {
    return std::shared_ptr<void>(std::shared_ptr<void>(), static_cast<void*>(component));
}
} // namespace detail

template <class T>
class NewComponentOnNewGameObjectProvider final : public di::IProvider {
public:
    explicit NewComponentOnNewGameObjectProvider(std::string name) : name_(std::move(name)) {}
    std::shared_ptr<void> GetInstance(const di::InjectContext& context) override {
        auto& object = GameObject::Create(name_);
        detail::PlaceForContainer(object, *context.container);
        // Dependencies are in place before the component wakes.
        object.SetActive(false);
        auto component = object.AddComponent<T>();
        di::InjectMembers(*context.container, *component);
        object.SetActive(true);
        return detail::Unowned(&*component);
    }
    bool BuildsObjects() const override { return true; }

private:
    std::string name_;
};

template <class T>
std::unique_ptr<di::IProvider> NewComponentOnNewGameObject(std::string name = {}) {
    if (name.empty()) name = ShortTypeName(QualifiedTypeName<T>());
    return std::make_unique<NewComponentOnNewGameObjectProvider<T>>(std::move(name));
}

// A configuration asset loaded from Resources (one shared instance per path).
template <class T>
class ResourceProvider final : public di::IProvider {
public:
    explicit ResourceProvider(std::string path) : path_(std::move(path)) {}
    std::shared_ptr<void> GetInstance(const di::InjectContext&) override {
        auto asset = Resources::Load<T>(path_);
        if (!asset) throw std::runtime_error("Resource not found: " + path_);
        return std::static_pointer_cast<void>(asset);
    }

private:
    std::string path_;
};

template <class T>
std::unique_ptr<di::IProvider> FromResource(std::string path) {
    return std::make_unique<ResourceProvider<T>>(std::move(path));
}

// The component T of a fresh copy of the template registered under `path`.
template <class T>
class ComponentInNewPrefabResourceProvider final : public di::IProvider {
public:
    explicit ComponentInNewPrefabResourceProvider(std::string path) : path_(std::move(path)) {}
    std::shared_ptr<void> GetInstance(const di::InjectContext& context) override {
        auto prefab = Resources::LoadTemplate(path_);
        if (!prefab) throw std::runtime_error("Resource template not found: " + path_);
        // The copy is made under an inactive holder, so its components wake with their dependencies.
        auto& holder = GameObject::Create("Injecting");
        holder.SetActive(false);
        auto& copy = Instantiate(*prefab, &holder.transform());
        auto component = copy.GetComponent<T>();
        if (!component) {
            DestroyImmediate(holder);
            throw std::runtime_error("Template " + path_ + " has no component " + std::string(QualifiedTypeName<T>()));
        }
        detail::InjectTree(copy, *context.container);
        copy.transform().SetParent(nullptr, false);
        DestroyImmediate(holder);
        detail::PlaceForContainer(copy, *context.container);
        return detail::Unowned(&*component);
    }
    bool BuildsObjects() const override { return true; }

private:
    std::string path_;
};

template <class T>
std::unique_ptr<di::IProvider> FromComponentInNewPrefabResource(std::string path) {
    return std::make_unique<ComponentInNewPrefabResourceProvider<T>>(std::move(path));
}

} // namespace platform
