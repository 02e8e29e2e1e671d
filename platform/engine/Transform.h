// Transform: a scene object's place in the tree (parent, ordered children) and its placement
// (local position, scale and Euler angles in degrees). World placement composes the parents'
// placements in the plane: rotation about z, scale in x and y, with z offset and scaled apart.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Vector.h"

namespace platform {

class GameObject;

namespace detail {
class ComponentLifecycle;
class SceneTree;
}

class Transform {
public:
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // None for a root object of a scene.
    Transform* parent() const;
    // Re-parents under `parent` (nullptr: a root of the object's scene), as the last child. With
    // worldPositionStays the world placement is kept, otherwise the local one. A parent in another
    // scene moves the object to that scene. Parenting under itself or a descendant is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name or by "a/b/c" path of names; nullptr when there is none.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 world);
    Vector3 lossyScale() const;
    // The direction of the local y axis in the world, from the world Euler angles applied as a
    // turn about z, then x, then y (the tilts about x and y only show here, not in placement).
    Vector3 up() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    friend class GameObject;
    friend class detail::ComponentLifecycle;
    friend class detail::SceneTree;
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    struct Affine {
        // (x, y) -> (a x + c y + tx, b x + d y + ty); z -> zs z + tz
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, zs = 1, tz = 0;
        Affine operator*(const Affine& o) const;
        Vector3 Apply(Vector3 p) const;
        Vector3 ApplyInverse(Vector3 p) const;
    };
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;

    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Vector3 localScale_ = Vector3::one();
    Vector3 localEuler_;
};

} // namespace platform
