// Small operations on scene objects and colours.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"

namespace foundation {

class EngineObjectExtension {
public:
    // The object's component of class T, or a new one added to it when it has none.
    template <class T>
    static platform::Ref<T> GetOrAddComponent(platform::GameObject& gameObject) {
        if (auto existing = gameObject.GetComponent<T>()) return existing;
        return gameObject.AddComponent<T>();
    }
    template <class T>
    static platform::Ref<T> GetOrAddComponent(platform::Transform& transform) {
        return GetOrAddComponent<T>(transform.gameObject());
    }

    // The same colour with another alpha.
    static platform::Color CloneAndSetAlpha(platform::Color color, float alpha) {
        color.a = alpha;
        return color;
    }
};

} // namespace foundation
