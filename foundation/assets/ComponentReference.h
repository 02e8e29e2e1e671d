// ComponentReference<T>: a reference to a template object that, instantiated through the asset
// system, yields the component T of the new instance; releasing gives back instance and handle.
#pragma once

#include "platform/assets/AssetReference.h"
#include "platform/assets/AssetSystem.h"

namespace foundation {

template <class T>
class ComponentReference : public platform::AssetReference {
public:
    using AssetReference::AssetReference;
    using AssetReference::ReleaseInstance;

    platform::AssetHandleOf<T> InstantiateAsync(platform::Vector3 position, platform::Vector3 rotation,
                                                platform::Transform* parent = nullptr) const {
        return platform::AssetSystem::CreateChainOperation<T, platform::GameObject>(
            AssetReference::InstantiateAsync(position, rotation, parent), &ComponentReference::GameObjectReady);
    }
    platform::AssetHandleOf<T> InstantiateAsync(platform::Transform* parent = nullptr,
                                                bool instantiateInWorldSpace = false) const {
        return platform::AssetSystem::CreateChainOperation<T, platform::GameObject>(
            AssetReference::InstantiateAsync(parent, instantiateInWorldSpace), &ComponentReference::GameObjectReady);
    }

    // The component T of the new object (none when it has none), as a completed operation.
    static platform::AssetHandleOf<T> GameObjectReady(const platform::AssetHandleOf<platform::GameObject>& handle) {
        auto& object = handle.Result();
        platform::Ref<T> component = object ? object->template GetComponent<T>() : platform::Ref<T>();
        return platform::AssetSystem::CreateCompletedOperation<T>(component, "");
    }

    void ReleaseInstance(const platform::AssetHandleOf<T>& handle) const {
        auto& component = handle.Result();
        if (component) platform::AssetSystem::ReleaseInstance(component->gameObject());
        if (handle.IsValid()) handle.Release();
    }
};

} // namespace foundation
