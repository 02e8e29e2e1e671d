// References to assets as serialised fields hold them: AssetReference names one asset by its
// identifier key (GUID text), AssetLabelReference a label. Their runtime key is what the asset
// system is asked with.
#pragma once

#include <string>

#include "platform/assets/AssetHandle.h"
#include "platform/engine/GameObject.h"

namespace platform {

class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string guid) : m_AssetGUID(std::move(guid)) {}
    virtual ~AssetReference() = default;

    const std::string& AssetGUID() const { return m_AssetGUID; }
    const std::string& RuntimeKey() const { return m_AssetGUID; }
    // True when the GUID text parses as a GUID.
    bool RuntimeKeyIsValid() const;
    // "[<guid>]"
    std::string ToString() const { return "[" + m_AssetGUID + "]"; }

    AssetHandleOf<GameObject> InstantiateAsync(Vector3 position, Vector3 eulerAngles, Transform* parent = nullptr) const;
    AssetHandleOf<GameObject> InstantiateAsync(Transform* parent = nullptr, bool instantiateInWorldSpace = false) const;
    bool ReleaseInstance(GameObject& instance) const;

private:
    std::string m_AssetGUID;
};

class AssetLabelReference {
public:
    AssetLabelReference() = default;
    explicit AssetLabelReference(std::string label) : labelString(std::move(label)) {}

    const std::string& RuntimeKey() const { return labelString; }
    bool RuntimeKeyIsValid() const { return !labelString.empty(); }

    std::string labelString;
};

} // namespace platform
