/*
 * Forwards to the asset system with the stored GUID text as the key; a malformed GUID is not
 * rejected here.
 */
#include "platform/assets/AssetReference.h"

#include "platform/assets/AssetSystem.h"
#include "platform/core/Random.h"

namespace platform {

bool AssetReference::RuntimeKeyIsValid() const { return Guid::TryParse(m_AssetGUID).has_value(); }

AssetHandleOf<GameObject> AssetReference::InstantiateAsync(Vector3 position, Vector3 eulerAngles, Transform* parent) const {
    return AssetSystem::InstantiateAsync(RuntimeKey(), position, eulerAngles, parent);
}

AssetHandleOf<GameObject> AssetReference::InstantiateAsync(Transform* parent, bool instantiateInWorldSpace) const {
    return AssetSystem::InstantiateAsync(RuntimeKey(), parent, instantiateInWorldSpace);
}

// The stored GUID plays no part: an instance tracked through another reference is released too.
bool AssetReference::ReleaseInstance(GameObject& instance) const { return AssetSystem::ReleaseInstance(instance); }

} // namespace platform
