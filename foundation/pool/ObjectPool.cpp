#include "foundation/pool/ObjectPool.h"

#include <algorithm>

#include "foundation/pool/ObjectPoolExtensions.h"
#include "foundation/pool/ObjectPoolManager.h"

namespace foundation {

using platform::GameObject;
using platform::Ref;

Ref<GameObject> ObjectPool::Spawn(platform::Transform* parent, platform::Vector3 position, platform::Vector3 rotation) {
    Ref<GameObject> obj;
    while (!pooledObjects.empty()) {
        obj = pooledObjects.back();
        pooledObjects.pop_back();
        if (obj) break;
    }
    if (obj) {
        auto& t = obj->transform();
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles(rotation);
        if (prefab) t.SetLocalScale(prefab->transform().localScale());
        obj->SetActive(true);
    } else {
        obj = Ref<GameObject>(platform::Instantiate(*prefab, position, rotation));
    }
    obj->transform().SetParent(parent ? parent : &transform(), true);
    spawnedObjects.push_back(obj);
    return obj;
}

void ObjectPool::Recycle(const Ref<GameObject>& obj) {
    if (!obj) return;
    pooledObjects.push_back(obj);
    std::erase(spawnedObjects, obj);
    obj->SetActive(false);
    if (!isDestroying) obj->transform().SetParent(&transform(), true);
}

void ObjectPool::CleanUpPooled() {
    for (auto& obj : pooledObjects)
        if (obj) platform::Destroy(obj);
    pooledObjects.clear();
}

void ObjectPool::OnDestroy() {
    isDestroying = true;
    // Only the pool registered for the template cleans up by template: a pool left behind by an
    // earlier clean-up must not take down a newer pool of the same template.
    auto* manager = ObjectPoolManager::Instance();
    if (!manager || manager->PoolOf(prefab) != Ref<ObjectPool>(this)) return;
    ObjectPoolExtensions::CleaUpAll(prefab);
}

} // namespace foundation
