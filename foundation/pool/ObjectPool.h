// ObjectPool: the scene component that holds the copies of one template: deactivated copies
// waiting under the pool's object and the copies currently spawned. The manager creates and
// drives pools; a pool object destroyed with its scene forgets its pool through its hook.
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"

namespace foundation {

class ObjectPool : public platform::Component {
public:
    platform::Ref<platform::GameObject> prefab;
    std::vector<platform::Ref<platform::GameObject>> pooledObjects;
    std::vector<platform::Ref<platform::GameObject>> spawnedObjects;
    bool isDestroying = false;

    // Takes the last live waiting copy (dropping destroyed ones) or makes a new one, places it at
    // `position` and `rotation` and re-parents it under `parent` (the pool's object when none).
    platform::Ref<platform::GameObject> Spawn(platform::Transform* parent, platform::Vector3 position,
                                              platform::Vector3 rotation);
    void Recycle(const platform::Ref<platform::GameObject>& obj);
    // Destroys every waiting copy (at the end of the frame).
    void CleanUpPooled();

protected:
    void OnDestroy() override;
};

} // namespace foundation
