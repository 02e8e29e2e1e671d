// ObjectPoolManager: owns one pool per template, remembers which pool each spawned copy came from,
// and loads templates by asset key through the asset library. The most recently constructed
// manager is published as Instance() for code the container does not create.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <boost/describe.hpp>

#include "foundation/assets/IGameAssets.h"
#include "foundation/pool/ObjectPool.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Fwd.h"
#include "platform/engine/GameObject.h"

namespace foundation {

// Three families of calls share one set of maps: GameObjectRef forms do the work at once, string
// forms return a task because the prefab must load first, and Ref<T> forms translate a component
// to its object and back. Pools are keyed by the prefab reference, so two prefabs have separate
// pools even if they look the same.
class ObjectPoolManager {
public:
    using Inject = platform::di::Deps<IGameAssets, platform::di::DiContainer>;

    ObjectPoolManager(std::shared_ptr<IGameAssets> gameAssets, std::shared_ptr<platform::di::DiContainer> container);
    ~ObjectPoolManager();
    // Not copyable: the published pointer and the delayed routines refer to one particular
    // manager, and a copy would track the same spawned objects a second time.
    ObjectPoolManager(const ObjectPoolManager&) = delete;
    ObjectPoolManager& operator=(const ObjectPoolManager&) = delete;

    // Null before a manager exists and after the published one is destroyed, so callers must test
    // it.
    static ObjectPoolManager* Instance();

    using GameObjectRef = platform::Ref<platform::GameObject>;
    using Vector3 = platform::Vector3;
    using Transform = platform::Transform;

    // None when the template is none; an existing pool is returned as it is.
    platform::Ref<ObjectPool> CreatePool(const GameObjectRef& prefab, int initialPoolSize, Transform* root);
    // Loads the template by key (no auto-unload), then creates its pool.
    platform::Task<platform::Ref<ObjectPool>> CreatePool(const std::string& prefabName, int initialPoolSize,
                                                         Transform* root);

    // Gives an empty reference for an empty prefab. No earlier CreatePool is needed.
    GameObjectRef Spawn(const GameObjectRef& prefab, Transform* parent, Vector3 position, Vector3 rotation);
    GameObjectRef Spawn(const GameObjectRef& prefab, Transform* parent, Vector3 position);
    GameObjectRef Spawn(const GameObjectRef& prefab, Vector3 position, Vector3 rotation);
    GameObjectRef Spawn(const GameObjectRef& prefab, Transform* parent);
    GameObjectRef Spawn(const GameObjectRef& prefab, Vector3 position);
    GameObjectRef Spawn(const GameObjectRef& prefab);

    // The key is copied and the parent tracked before the wait. If the parent is destroyed
    // meanwhile, the task fails with MissingReferenceException.
    platform::Task<GameObjectRef> Spawn(const std::string& prefabName, Transform* parent, Vector3 position,
                                        Vector3 rotation);
    platform::Task<GameObjectRef> Spawn(const std::string& prefabName, Transform* parent, Vector3 position);
    platform::Task<GameObjectRef> Spawn(const std::string& prefabName, Vector3 position, Vector3 rotation);
    platform::Task<GameObjectRef> Spawn(const std::string& prefabName, Transform* parent);
    platform::Task<GameObjectRef> Spawn(const std::string& prefabName, Vector3 position);
    platform::Task<GameObjectRef> Spawn(const std::string& prefabName);
    // The component T of a copy spawned by key at the origin, without parent.
    template <class T>
    platform::Task<platform::Ref<T>> Spawn(const std::string& prefabName);

    // Throws InvalidOperationException for an object this manager did not spawn (or already took back).
    void Recycle(const GameObjectRef& obj, Transform* parent);
    void Recycle(const GameObjectRef& obj);
    // A routine that recycles `obj` after `delay` seconds of game time once it is run.
    std::function<platform::Task<>()> Recycle(const GameObjectRef& obj, float delay);
    // Does nothing when the prefab has no pool or no copies are out.
    void RecycleAll(const GameObjectRef& prefab);
    void RecycleAll();

    // The counts are 0 for a prefab without a pool.
    int CountPooled(const GameObjectRef& prefab) const;
    int CountSpawned(const GameObjectRef& prefab) const;
    int CountAllPooled() const;
    // Fills `list` (a new one when none) with the pool's waiting / spawned copies, emptied first
    // unless appendList; gives its contents.
    std::vector<GameObjectRef> GetPooled(const GameObjectRef& prefab, std::vector<GameObjectRef>* list = nullptr,
                                         bool appendList = false) const;
    std::vector<GameObjectRef> GetSpawned(const GameObjectRef& prefab, std::vector<GameObjectRef>* list = nullptr,
                                          bool appendList = false) const;

    // Leaves spawned copies out in use, unlike CleanUpAll, which takes them back first.
    void CleanUpPooled(const GameObjectRef& prefab);
    // Also releases the asset when the prefab was loaded by key, so the key has to be loaded again
    // before further use.
    void CleanUpAll(const GameObjectRef& prefab);
    void DestroyPool(const GameObjectRef& prefab);

    // The pool registered for the template; none when there is none.
    platform::Ref<ObjectPool> PoolOf(const GameObjectRef& prefab) const;

    // Component forms: a component stands for its scene object.
    template <class T>
    static GameObjectRef ObjectOf(const platform::Ref<T>& component) {
        // An empty component becomes an empty object reference, so the component forms treat it
        // just as the object forms treat a missing prefab.
        return component ? GameObjectRef(component->gameObject()) : GameObjectRef();
    }
    template <class T>
    static platform::Ref<T> ComponentOf(const GameObjectRef& obj) {
        // Tests the object first, so the empty result of a failed spawn passes through as an empty
        // component.
        return obj ? obj->template GetComponent<T>() : platform::Ref<T>();
    }
    // The pool belongs to the component's object, so two components on one prefab object lead to
    // the same pool.
    template <class T>
    platform::Ref<ObjectPool> CreatePool(const platform::Ref<T>& prefab, int initialPoolSize, Transform* root) {
        return CreatePool(ObjectOf(prefab), initialPoolSize, root);
    }
    template <class T>
    platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Transform* parent, Vector3 position, Vector3 rotation) {
        // The inner call gets a GameObjectRef, for which overload resolution prefers the
        // non-template Spawn. That is what keeps this from calling itself.
        return ComponentOf<T>(Spawn(ObjectOf(prefab), parent, position, rotation));
    }
    template <class T>
    platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Transform* parent, Vector3 position) {
        // Like the object forms, the shorter component forms supply a null parent or zero vectors
        // and end in the four-argument one.
        return Spawn(prefab, parent, position, Vector3::zero());
    }
    template <class T>
    platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Vector3 position, Vector3 rotation) {
        return Spawn(prefab, nullptr, position, rotation);
    }
    template <class T>
    platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Transform* parent) {
        return Spawn(prefab, parent, Vector3::zero(), Vector3::zero());
    }
    template <class T>
    platform::Ref<T> Spawn(const platform::Ref<T>& prefab, Vector3 position) {
        return Spawn(prefab, nullptr, position, Vector3::zero());
    }
    template <class T>
    platform::Ref<T> Spawn(const platform::Ref<T>& prefab) {
        return Spawn(prefab, nullptr, Vector3::zero(), Vector3::zero());
    }
    template <class T>
    void Recycle(const platform::Ref<T>& obj) {
        // Takes back the whole object the component sits on, with the same exception when that
        // object is not currently spawned.
        Recycle(ObjectOf(obj), nullptr);
    }
    template <class T>
    void RecycleAll(const platform::Ref<T>& prefab) {
        RecycleAll(ObjectOf(prefab));
    }
    template <class T>
    int CountPooled(const platform::Ref<T>& prefab) const {
        return CountPooled(ObjectOf(prefab));
    }
    template <class T>
    int CountSpawned(const platform::Ref<T>& prefab) const {
        return CountSpawned(ObjectOf(prefab));
    }
    template <class T>
    std::vector<platform::Ref<T>> GetPooled(const platform::Ref<T>& prefab, std::vector<platform::Ref<T>>* list = nullptr,
                                            bool appendList = false) const {
        // The caller's list holds components, so it cannot be handed to the object form. That form
        // fills a fresh list, and Components then applies list and appendList once.
        return Components(GetPooled(ObjectOf(prefab)), list, appendList);
    }
    template <class T>
    std::vector<platform::Ref<T>> GetSpawned(const platform::Ref<T>& prefab, std::vector<platform::Ref<T>>* list = nullptr,
                                             bool appendList = false) const {
        return Components(GetSpawned(ObjectOf(prefab)), list, appendList);
    }
    template <class T>
    void CleanUpPooled(const platform::Ref<T>& prefab) {
        CleanUpPooled(ObjectOf(prefab));
    }
    template <class T>
    void CleanUpAll(const platform::Ref<T>& prefab) {
        CleanUpAll(ObjectOf(prefab));
    }

private:
    // Gives the caller's root if there is one, else the shared default object, created when
    // needed.
    Transform* ChooseRoot(Transform* root);
    // This and the coroutines below take their parameters by value, because a coroutine frame
    // keeps a reference parameter as a mere reference, which could dangle after the first
    // co_await.
    platform::Task<GameObjectRef> LoadPrefab(std::string prefabName);
    // hasRoot records whether a root was given at all, which an empty Ref alone could not tell
    // after the wait.
    platform::Task<platform::Ref<ObjectPool>> CreatePoolByKey(std::string prefabName, int initialPoolSize,
                                                              platform::Ref<Transform> root, bool hasRoot);
    platform::Task<GameObjectRef> SpawnByKey(std::string prefabName, platform::Ref<Transform> parent, bool hasParent,
                                             Vector3 position, Vector3 rotation);
    platform::Task<> RecycleAfter(GameObjectRef obj, float delay);
    template <class T>
    platform::Task<platform::Ref<T>> SpawnComponentByKey(std::string prefabName) {
        // Without a template argument this selects the plain key form, which yields the object
        // whose component is then looked up.
        GameObjectRef obj = co_await Spawn(prefabName);
        co_return ComponentOf<T>(obj);
    }
    template <class T>
    static std::vector<platform::Ref<T>> Components(const std::vector<GameObjectRef>& objects,
                                                    std::vector<platform::Ref<T>>* list, bool appendList) {
        std::vector<platform::Ref<T>> fresh;
        auto& out = list ? *list : fresh;
        if (!appendList) out.clear();
        // Adds one entry per object, in the same order, so positions match the object list. Three
        // objects appended to a list of two give five entries.
        for (auto& obj : objects) out.push_back(ComponentOf<T>(obj));
        return out;
    }

    std::shared_ptr<IGameAssets> gameAssets;
    // Weak, so the manager does not keep the container alive.
    std::weak_ptr<platform::di::DiContainer> container;
    // Snapshot buffer of the RecycleAll calls, emptied after use. Being a member, it can reuse its
    // storage.
    std::vector<GameObjectRef> tempList;
    // Prefab to its pool. An entry can outlast the pool's object, so the reference must be tested
    // before use.
    std::unordered_map<GameObjectRef, platform::Ref<ObjectPool>> prefabToObjectPool;
    // Holds the copies that are out: Spawn adds an entry and Recycle removes it. An object missing
    // here cannot be recycled.
    std::unordered_map<GameObjectRef, platform::Ref<ObjectPool>> spawnedObjToObjectPool;
    // Key to loaded prefab, the reverse of mapPrefabToKey. Entries of the two are added and
    // removed together.
    std::unordered_map<std::string, GameObjectRef> cachedLoadedPrefab;
    // Holds only prefabs loaded by key, which is how CleanUpAll knows whether there is an asset to
    // release.
    std::unordered_map<GameObjectRef, std::string> mapPrefabToKey;
    GameObjectRef defaultRoot;
};
// The lists are empty, so Boost.Describe knows the class but sees no bases or members.
BOOST_DESCRIBE_STRUCT(ObjectPoolManager, (), ())

template <class T>
platform::Task<platform::Ref<T>> ObjectPoolManager::Spawn(const std::string& prefabName) {
    // Hands over to a private coroutine that owns its copy of the key, since this parameter is
    // only a reference.
    return SpawnComponentByKey<T>(prefabName);
}

} // namespace foundation
