/*
 * Turns requests for copies of a prefab into reuse of waiting ones. Requests by asset key first
 * load the prefab and then take the same path as requests by reference, so pools are created and
 * copies tracked in one place. Spawning records which pool a copy came from, and recycling needs
 * that record and removes it, so the two must alternate for each copy. Cleaning up a prefab takes
 * its copies back first, then releases a prefab that was loaded by key.
 */
#include "foundation/pool/ObjectPoolManager.h"

#include "foundation/helpers/ExtensionMethod.h"
#include "foundation/utility/Exceptions.h"
#include "platform/async/Awaitables.h"

namespace foundation {

using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::Vector3;

namespace {

ObjectPoolManager* instance = nullptr;

// Used to build the exception text in Recycle, so an empty reference must give a word here and not
// be dereferenced.
std::string HierarchyPath(const Ref<GameObject>& obj) { return obj ? ExtensionMethod::Path(*obj) : "null"; }

} // namespace

ObjectPoolManager::ObjectPoolManager(std::shared_ptr<IGameAssets> gameAssets_,
                                     std::shared_ptr<platform::di::DiContainer> container_)
    : gameAssets(std::move(gameAssets_)), container(container_) {
    // A manager constructed later replaces this one as the published instance.
    instance = this;
}

ObjectPoolManager::~ObjectPoolManager() {
    // With managers A and then B constructed, destroying A leaves B published. Without the
    // comparison it would clear B's pointer.
    if (instance == this) instance = nullptr;
}

ObjectPoolManager* ObjectPoolManager::Instance() { return instance; }

// Searches with find because operator[] would add an empty entry for each unknown prefab. The
// stored reference can itself test false once the pool's object has been destroyed, so callers
// test the result and not only the presence of an entry.
Ref<ObjectPool> ObjectPoolManager::PoolOf(const GameObjectRef& prefab) const {
    auto it = prefabToObjectPool.find(prefab);
    return it == prefabToObjectPool.end() ? Ref<ObjectPool>() : it->second;
}

Transform* ObjectPoolManager::ChooseRoot(Transform* root) {
    if (root) return root;
    // Created on first need and shared by the pools that were given no root. The test also holds
    // after the object has been destroyed, which makes a new one.
    if (!defaultRoot) defaultRoot = GameObjectRef(GameObject::Create("ObjectPoolManager"));
    return &defaultRoot->transform();
}

Ref<ObjectPool> ObjectPoolManager::CreatePool(const GameObjectRef& prefab, int initialPoolSize, Transform* root) {
    if (!prefab) return {};
    // For a prefab that already has a pool, initialPoolSize and root have no effect.
    if (auto existing = PoolOf(prefab)) return existing;
    auto& poolObject = GameObject::Create("[Pool] " + prefab->name());
    auto pool = poolObject.AddComponent<ObjectPool>();
    poolObject.transform().SetParent(ChooseRoot(root), false);
    // Registered before the copies are made, so a lookup of the same prefab during instantiation
    // finds this pool.
    prefabToObjectPool[prefab] = pool;
    std::vector<GameObjectRef> copies;
    // The cast keeps the comparison signed: a size of -1 or 0 makes no copies, while an unsigned
    // comparison would turn -1 into a huge count. A size of 3 runs the body with 0, 1 and 2 copies
    // present.
    while (static_cast<int>(copies.size()) < initialPoolSize) {
        auto& copy = platform::Instantiate(*prefab, &poolObject.transform());
        // Waiting copies stay inactive under the pool's object until they are handed out.
        copy.SetActive(false);
        copies.emplace_back(copy);
    }
    pool->prefab = prefab;
    pool->pooledObjects = std::move(copies);
    return pool;
}

platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::LoadPrefab(std::string prefabName) {
    auto handle = gameAssets->LoadAssetAsync<GameObject>(prefabName, false, "");
    GameObjectRef prefab = co_await handle;
    // Tested after the wait, because two overlapping loads of one key both arrive here and only
    // the first may write. The two maps are filled together, since CleanUpAll goes from prefab to
    // key and then from key to cached prefab.
    if (!cachedLoadedPrefab.contains(prefabName)) {
        cachedLoadedPrefab[prefabName] = prefab;
        mapPrefabToKey[prefab] = prefabName;
    }
    co_return prefab;
}

platform::Task<Ref<ObjectPool>> ObjectPoolManager::CreatePool(const std::string& prefabName, int initialPoolSize,
                                                              Transform* root) {
    // The raw root becomes a Ref before loading begins, so its destruction during the load can be
    // noticed. The flag keeps "no root was given" apart from "the root is gone", as both leave the
    // Ref testing false.
    return CreatePoolByKey(prefabName, initialPoolSize, root ? Ref<Transform>(root) : Ref<Transform>(), root != nullptr);
}

platform::Task<Ref<ObjectPool>> ObjectPoolManager::CreatePoolByKey(std::string prefabName, int initialPoolSize,
                                                                   Ref<Transform> root, bool hasRoot) {
    GameObjectRef prefab = co_await LoadPrefab(prefabName);
    // Stops here so that a pool meant for a destroyed root does not end up under the default one.
    if (hasRoot && !root) throw platform::MissingReferenceException("The root for the pool has been destroyed.");
    co_return CreatePool(prefab, initialPoolSize, root.Get());
}

ObjectPoolManager::GameObjectRef ObjectPoolManager::Spawn(const GameObjectRef& prefab, Transform* parent,
                                                          Vector3 position, Vector3 rotation) {
    if (!prefab) return {};
    auto pool = PoolOf(prefab);
    // A prefab without a pool gets one on demand, with a single copy ready and under the default
    // root.
    if (!pool) pool = CreatePool(prefab, 1, nullptr);
    GameObjectRef copy = pool->Spawn(parent, position, rotation);
    // Recycle accepts only objects recorded here. A reused copy is entered again on each spawn,
    // because its last recycling removed the entry.
    spawnedObjToObjectPool[copy] = pool;
    return copy;
}

// The shorter forms fill in what is missing, a null parent and zero vectors, and leave the pool
// work to the full form.
ObjectPoolManager::GameObjectRef ObjectPoolManager::Spawn(const GameObjectRef& prefab, Transform* parent, Vector3 position) {
    return Spawn(prefab, parent, position, Vector3::zero());
}
ObjectPoolManager::GameObjectRef ObjectPoolManager::Spawn(const GameObjectRef& prefab, Vector3 position, Vector3 rotation) {
    return Spawn(prefab, nullptr, position, rotation);
}
ObjectPoolManager::GameObjectRef ObjectPoolManager::Spawn(const GameObjectRef& prefab, Transform* parent) {
    return Spawn(prefab, parent, Vector3::zero(), Vector3::zero());
}
ObjectPoolManager::GameObjectRef ObjectPoolManager::Spawn(const GameObjectRef& prefab, Vector3 position) {
    return Spawn(prefab, nullptr, position, Vector3::zero());
}
ObjectPoolManager::GameObjectRef ObjectPoolManager::Spawn(const GameObjectRef& prefab) {
    return Spawn(prefab, nullptr, Vector3::zero(), Vector3::zero());
}

platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::SpawnByKey(std::string prefabName,
                                                                               Ref<Transform> parent, bool hasParent,
                                                                               Vector3 position, Vector3 rotation) {
    GameObjectRef prefab = co_await LoadPrefab(prefabName);
    // The parent may have been destroyed while the prefab loaded, and hasParent tells that apart
    // from a spawn without parent.
    if (hasParent && !parent) throw platform::MissingReferenceException("The parent for the copy has been destroyed.");
    co_return Spawn(prefab, parent.Get(), position, rotation);
}

platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::Spawn(const std::string& prefabName, Transform* parent,
                                                                          Vector3 position, Vector3 rotation) {
    // Parent and key are turned into values the coroutine can keep, because the caller's pointer
    // and string may not last until the load ends.
    return SpawnByKey(prefabName, parent ? Ref<Transform>(parent) : Ref<Transform>(), parent != nullptr, position,
                      rotation);
}
platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::Spawn(const std::string& prefabName, Transform* parent,
                                                                          Vector3 position) {
    return Spawn(prefabName, parent, position, Vector3::zero());
}
platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::Spawn(const std::string& prefabName, Vector3 position,
                                                                          Vector3 rotation) {
    return Spawn(prefabName, nullptr, position, rotation);
}
platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::Spawn(const std::string& prefabName, Transform* parent) {
    return Spawn(prefabName, parent, Vector3::zero(), Vector3::zero());
}
platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::Spawn(const std::string& prefabName, Vector3 position) {
    return Spawn(prefabName, nullptr, position, Vector3::zero());
}
platform::Task<ObjectPoolManager::GameObjectRef> ObjectPoolManager::Spawn(const std::string& prefabName) {
    return Spawn(prefabName, nullptr, Vector3::zero(), Vector3::zero());
}

void ObjectPoolManager::Recycle(const GameObjectRef& obj, Transform* parent) {
    auto it = spawnedObjToObjectPool.find(obj);
    if (it == spawnedObjToObjectPool.end())
        throw InvalidOperationException("Can't recycle object " + HierarchyPath(obj) + ", maybe you already recycled it!");
    // The pool may have been destroyed while its copy was out. The copy is then still reparented
    // if asked and dropped from the map.
    if (auto pool = it->second) pool->Recycle(obj);
    // Comes after the pool has taken the copy back, so the caller's parent is the one set last.
    if (parent && obj) obj->transform().SetParent(parent, true);
    // Erases by key and not through the iterator, which a change to the map during the pool's call
    // could have invalidated.
    spawnedObjToObjectPool.erase(obj);
}

void ObjectPoolManager::Recycle(const GameObjectRef& obj) { Recycle(obj, nullptr); }

std::function<platform::Task<>()> ObjectPoolManager::Recycle(const GameObjectRef& obj, float delay) {
    // Nothing is scheduled until the returned function is called. It holds a plain pointer to this
    // manager, which must outlive both the function and the task it makes.
    return [this, obj, delay] { return RecycleAfter(obj, delay); };
}

platform::Task<> ObjectPoolManager::RecycleAfter(GameObjectRef obj, float delay) {
    co_await platform::Delay(delay, platform::DelayType::DeltaTime);
    // Throws inside the task if the copy was taken back during the delay and has not been spawned
    // again.
    Recycle(obj, nullptr);
}

void ObjectPoolManager::RecycleAll(const GameObjectRef& prefab) {
    auto pool = PoolOf(prefab);
    if (!pool || pool->spawnedObjects.empty()) return;
    // Works on a snapshot, so the pool is free to change its own list while the copies go back.
    tempList.assign(pool->spawnedObjects.begin(), pool->spawnedObjects.end());
    for (auto& obj : tempList) Recycle(obj, nullptr);
    tempList.clear();
}

void ObjectPoolManager::RecycleAll() {
    tempList.clear();
    // Recycle erases from this very map, which would invalidate the iterator of a loop calling it
    // directly, so the keys are collected first.
    for (auto& [obj, pool] : spawnedObjToObjectPool) tempList.push_back(obj);
    for (auto& obj : tempList) Recycle(obj, nullptr);
    tempList.clear();
}

int ObjectPoolManager::CountPooled(const GameObjectRef& prefab) const {
    auto pool = PoolOf(prefab);
    return pool ? static_cast<int>(pool->pooledObjects.size()) : 0;
}

int ObjectPoolManager::CountSpawned(const GameObjectRef& prefab) const {
    auto pool = PoolOf(prefab);
    return pool ? static_cast<int>(pool->spawnedObjects.size()) : 0;
}

int ObjectPoolManager::CountAllPooled() const {
    int count = 0;
    // Adds up the waiting copies over the pools: 3 in one and 2 in another give 5. Entries whose
    // pool has been destroyed are skipped.
    for (auto& [prefab, pool] : prefabToObjectPool)
        if (pool) count += static_cast<int>(pool->pooledObjects.size());
    return count;
}

std::vector<ObjectPoolManager::GameObjectRef> ObjectPoolManager::GetPooled(const GameObjectRef& prefab,
                                                                           std::vector<GameObjectRef>* list,
                                                                           bool appendList) const {
    std::vector<GameObjectRef> fresh;
    auto& out = list ? *list : fresh;
    if (!appendList) out.clear();
    if (auto pool = PoolOf(prefab)) out.insert(out.end(), pool->pooledObjects.begin(), pool->pooledObjects.end());
    // Returns a copy of the whole list, so with appendList it also holds what the caller's list
    // contained before.
    return out;
}

std::vector<ObjectPoolManager::GameObjectRef> ObjectPoolManager::GetSpawned(const GameObjectRef& prefab,
                                                                            std::vector<GameObjectRef>* list,
                                                                            bool appendList) const {
    std::vector<GameObjectRef> fresh;
    auto& out = list ? *list : fresh;
    if (!appendList) out.clear();
    if (auto pool = PoolOf(prefab)) out.insert(out.end(), pool->spawnedObjects.begin(), pool->spawnedObjects.end());
    return out;
}

void ObjectPoolManager::CleanUpPooled(const GameObjectRef& prefab) {
    if (!prefab) return;
    if (auto pool = PoolOf(prefab)) pool->CleanUpPooled();
}

void ObjectPoolManager::CleanUpAll(const GameObjectRef& prefab) {
    // Goes first, so copies still in use are back in the pool before its waiting copies are
    // cleaned up.
    RecycleAll(prefab);
    CleanUpPooled(prefab);
    if (auto it = mapPrefabToKey.find(prefab); it != mapPrefabToKey.end()) {
        // Copied because erasing the entry destroys the string that the iterator refers to, and
        // the key is needed twice more.
        std::string key = it->second;
        mapPrefabToKey.erase(it);
        gameAssets->ReleaseAsset(key);
        cachedLoadedPrefab.erase(key);
    }
    prefabToObjectPool.erase(prefab);
}

void ObjectPoolManager::DestroyPool(const GameObjectRef& prefab) {
    // Destroys the scene object that carries the pool. The map entry stays, but its reference
    // tests false once the object is gone, so CreatePool then builds a new pool over it.
    if (auto pool = PoolOf(prefab)) platform::Destroy(pool->gameObject());
}

} // namespace foundation
