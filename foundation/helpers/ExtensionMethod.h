// Hierarchy paths of scene objects, JSON text of values, and numeric-to-engine vector conversions.
#pragma once

#include <string>

#include "foundation/helpers/NumericVectors.h"
#include "platform/core/Json.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace foundation {

class ExtensionMethod {
public:
    // The names from the root down to the object, joined by "/" ("Canvas/Panel/Button"); a root's
    // path is its own name. Names are not escaped.
    static std::string GetPath(const platform::Transform& current);
    static std::string Path(const platform::GameObject& gameObject);
    static std::string Path(const platform::Component& component);

    // Compact JSON without type names.
    template <class T>
    static std::string ToJson(const T& obj) {
        return platform::ToPlainJsonText(obj);
    }

    static platform::Vector2 AsEngineVector2(numerics::Vector2 v) { return {v.X, v.Y}; }
    static platform::Vector3 AsEngineVector3(numerics::Vector3 v) { return {v.X, v.Y, v.Z}; }
};

} // namespace foundation
