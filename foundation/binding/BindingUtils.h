// Convention binding: every discovered class bound in the container in one call, and the
// container of the current scene for objects the container does not create.
#pragma once

#include <memory>
#include <typeindex>

#include "foundation/binding/PooledFactory.h"
#include "foundation/binding/ReflectionUtils.h"
#include "platform/di/Binder.h"
#include "platform/di/DiContainer.h"

namespace foundation {

class BindingUtils {
public:
    // Each concrete class assignable to T, to itself, cached; created at start only when nonLazy.
    template <class T>
    static void BindAllDerivedTypes(platform::di::DiContainer& container, bool nonLazy = false, bool sameAssembly = false) {
        for (const platform::TypeInfo* type : ReflectionUtils::GetAllDerivedTypes<T>(sameAssembly)) {
            auto binder = container.Bind(*type);
            binder.AsCached();
            if (nonLazy) binder.NonLazy();
        }
    }

    // Each concrete class assignable to T, to itself, cached, created at start.
    template <class T>
    [[deprecated("Use BindAllDerivedTypes instead")]] static void BindAllTypeDriveFrom(
        platform::di::DiContainer& container) {
        for (const platform::TypeInfo* type : ReflectionUtils::GetAllDerivedTypes<T>(false))
            container.Bind(*type).AsCached().NonLazy();
    }

    // Each concrete class assignable to T, to its interfaces and itself, cached, created at start.
    template <class T>
    static void BindInterfacesAndSelfToAllTypeDriveFrom(platform::di::DiContainer& container) {
        for (const platform::TypeInfo* type : ReflectionUtils::GetAllDerivedTypes<T>(false))
            container.BindInterfacesAndSelfTo(*type).AsCached().NonLazy();
    }

    // For each concrete class assignable to T, a cached PooledFactory<T> (all bound under that
    // contract, in discovery order) whose pool has the default settings.
    template <class T>
    static void BindPooledFactoriesForAllDerivedTypes(platform::di::DiContainer& container) {
        for (const platform::TypeInfo* type : ReflectionUtils::GetAllDerivedTypes<T>(false)) {
            container.Bind<PooledFactory<T>>()
                .FromMethod([type](platform::di::DiContainer& owner) {
                    return std::make_shared<PooledFactory<T>>(*type, owner.weak_from_this());
                })
                .AsCached();
        }
    }

    // The container of the current scene: the first active scene context of the loaded scenes,
    // remembered until its scene goes away.
    static std::shared_ptr<platform::di::DiContainer> GetCurrentContainer();
    template <class T>
    static std::shared_ptr<platform::di::DiContainer> GetCurrentContainer(const T&) {
        return GetCurrentContainer();
    }
};

} // namespace foundation
