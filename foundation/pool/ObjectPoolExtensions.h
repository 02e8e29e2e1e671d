// ObjectPoolExtensions: static forwarders to the published pool manager, for a template object or
// a component standing for its object. Without a manager they throw NullReferenceException.
#pragma once

#include <vector>

#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/utility/Exceptions.h"

namespace foundation {

// Holds no state: the overloads only fill in missing arguments and pass the call to the manager.
// Each plain form has priority over its template twin for a game object reference, because C++
// prefers a non-template function when both match equally well; references to components go to the
// templates.
class ObjectPoolExtensions {
public:
    using GameObjectRef = platform::Ref<platform::GameObject>;
    using Transform = platform::Transform;
    using Vector3 = platform::Vector3;

    // The one place where a missing manager becomes an exception, so the forwarders use the result
    // unchecked. They call this afresh each time instead of keeping the reference, so a newly
    // published manager is used from the next call on.
    static ObjectPoolManager& Manager() {
        auto* manager = ObjectPoolManager::Instance();
        if (!manager) throw NullReferenceException();
        return *manager;
    }

    // Asks for an initial size of 0. ObjectPool::Spawn makes a copy whenever none is waiting, so a
    // pool can start empty.
    static platform::Ref<ObjectPool> CreatePool(const GameObjectRef& prefab, Transform* root = nullptr) {
        return Manager().CreatePool(prefab, 0, root);
    }
    // A literal 0 as second argument selects this overload rather than the one with a root, since
    // int is an exact match and a null pointer needs a conversion.
    static platform::Ref<ObjectPool> CreatePool(const GameObjectRef& prefab, int initialPoolSize, Transform* root = nullptr) {
        return Manager().CreatePool(prefab, initialPoolSize, root);
    }
    // Rotation is in Euler angles: ObjectPool::Spawn hands it to SetLocalEulerAngles when it
    // reuses a copy.
    static GameObjectRef Spawn(const GameObjectRef& prefab, Transform* parent, Vector3 position, Vector3 rotation) {
        return Manager().Spawn(prefab, parent, position, rotation);
    }
    // Passes a null parent, which ObjectPool::Spawn takes to mean the pool's own object.
    static GameObjectRef Spawn(const GameObjectRef& prefab, Vector3 position, Vector3 rotation) {
        return Manager().Spawn(prefab, nullptr, position, rotation);
    }
    // Passes zero rotation without reading the template's own, so a template turned by 90 degrees
    // must have that angle given through a longer overload.
    static GameObjectRef Spawn(const GameObjectRef& prefab, Transform* parent, Vector3 position) {
        return Manager().Spawn(prefab, parent, position, Vector3::zero());
    }
    static GameObjectRef Spawn(const GameObjectRef& prefab, Vector3 position) {
        return Manager().Spawn(prefab, nullptr, position, Vector3::zero());
    }
    static GameObjectRef Spawn(const GameObjectRef& prefab, Transform* parent) {
        return Manager().Spawn(prefab, parent, Vector3::zero(), Vector3::zero());
    }
    static GameObjectRef Spawn(const GameObjectRef& prefab) {
        return Manager().Spawn(prefab, nullptr, Vector3::zero(), Vector3::zero());
    }
    static void Recycle(const GameObjectRef& obj) { Manager().Recycle(obj, nullptr); }
    // Only this form takes a parent; the component form has no such overload. ObjectPool::Recycle
    // itself knows no parent and moves the copy under the pool's object.
    static void Recycle(const GameObjectRef& obj, Transform* parent) { Manager().Recycle(obj, parent); }
    static void RecycleAll(const GameObjectRef& prefab) { Manager().RecycleAll(prefab); }
    static int CountPooled(const GameObjectRef& prefab) { return Manager().CountPooled(prefab); }
    static int CountSpawned(const GameObjectRef& prefab) { return Manager().CountSpawned(prefab); }
    // The result is a separate vector, so a loop over it may recycle as it goes, even though
    // ObjectPool::Recycle erases from spawnedObjects.
    static std::vector<GameObjectRef> GetSpawned(const GameObjectRef& prefab, std::vector<GameObjectRef>* list = nullptr,
                                                 bool appendList = false) {
        return Manager().GetSpawned(prefab, list, appendList);
    }
    static std::vector<GameObjectRef> GetPooled(const GameObjectRef& prefab, std::vector<GameObjectRef>* list = nullptr,
                                                bool appendList = false) {
        return Manager().GetPooled(prefab, list, appendList);
    }
    static void CleanUpPooled(const GameObjectRef& prefab) { Manager().CleanUpPooled(prefab); }
    // ObjectPool::OnDestroy ends here, after checking that its pool is still the one registered
    // for the template. It returns early when there is no manager, so that path does not reach the
    // exception.
    static void CleaUpAll(const GameObjectRef& prefab) { Manager().CleanUpAll(prefab); }
    static void DestroyPool(const GameObjectRef& prefab) { Manager().DestroyPool(prefab); }

    // Component forms.
    template <class T>
    static platform::Ref<ObjectPool> CreatePool(const platform::Ref<T>& prefab, Transform* root = nullptr) {
        return Manager().CreatePool(prefab, 0, root);
    }
    template <class T>
    static platform::Ref<ObjectPool> CreatePool(const platform::Ref<T>& prefab, int initialPoolSize, Transform* root = nullptr) {
        return Manager().CreatePool(prefab, initialPoolSize, root);
    }
    // T is deduced from the template reference and the result has the same type, so the caller
    // needs no component lookup on the copy.
    template <class T>
    static platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Transform* parent, Vector3 position, Vector3 rotation) {
        return Manager().Spawn(prefab, parent, position, rotation);
    }
    template <class T>
    static platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Vector3 position, Vector3 rotation) {
        return Manager().Spawn(prefab, nullptr, position, rotation);
    }
    template <class T>
    static platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Transform* parent, Vector3 position) {
        return Manager().Spawn(prefab, parent, position, Vector3::zero());
    }
    template <class T>
    static platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Vector3 position) {
        return Manager().Spawn(prefab, nullptr, position, Vector3::zero());
    }
    template <class T>
    static platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Transform* parent) {
        return Manager().Spawn(prefab, parent, Vector3::zero(), Vector3::zero());
    }
    template <class T>
    static platform::Ref<T> Spawn(const platform::Ref<T>& prefab) {
        return Manager().Spawn(prefab, nullptr, Vector3::zero(), Vector3::zero());
    }
    template <class T>
    static void Recycle(const platform::Ref<T>& obj) {
        Manager().Recycle(obj);
    }
    template <class T>
    static void RecycleAll(const platform::Ref<T>& prefab) {
        Manager().RecycleAll(prefab);
    }
    template <class T>
    static int CountPooled(const platform::Ref<T>& prefab) {
        return Manager().CountPooled(prefab);
    }
    template <class T>
    static int CountSpawned(const platform::Ref<T>& prefab) {
        return Manager().CountSpawned(prefab);
    }
    // T is deduced from both the template and the list, so their types must agree. Deduction fails
    // on a bare nullptr for the list; leave the argument out instead.
    template <class T>
    static std::vector<platform::Ref<T>> GetSpawned(const platform::Ref<T>& prefab,
                                                    std::vector<platform::Ref<T>>* list = nullptr, bool appendList = false) {
        return Manager().GetSpawned(prefab, list, appendList);
    }
    template <class T>
    static std::vector<platform::Ref<T>> GetPooled(const platform::Ref<T>& prefab,
                                                   std::vector<platform::Ref<T>>* list = nullptr, bool appendList = false) {
        return Manager().GetPooled(prefab, list, appendList);
    }
    template <class T>
    static void CleanUpPooled(const platform::Ref<T>& prefab) {
        Manager().CleanUpPooled(prefab);
    }
    template <class T>
    static void CleaUpAll(const platform::Ref<T>& prefab) {
        Manager().CleanUpAll(prefab);
    }
    template <class T>
    static void DestroyPool(const platform::Ref<T>& prefab) {
        // Resolves the component to its object here, whereas the other component forms hand the
        // reference to the manager unchanged.
        Manager().DestroyPool(ObjectPoolManager::ObjectOf(prefab));
    }
};

} // namespace foundation
