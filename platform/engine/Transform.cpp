/*
 * Derives world placement from local position, angles and scale by walking up the parents on each
 * call; nothing is cached, so a change to a parent shows in its children at once. Points go
 * through a flat matrix that turns about z alone, with depth scaled and shifted on its own, while
 * world angles are sums and world scales are products along the chain. Re-parenting and sibling
 * moves are delegated to the scene system's tree, which moves the owning pointers.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Console.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

namespace detail {
const std::shared_ptr<ObjectLife>& LifeOf(const Transform* transform) { return LifeOf(&transform->gameObject()); }
} // namespace detail

Transform::~Transform() = default;

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

// A transform counts as a child of itself, which SetParent relies on to refuse both itself and its
// descendants as a parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& go = *owner_;
    GameObject* newParent = parent ? parent->owner_ : nullptr;
    if (newParent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Console::Error("Cannot make " + go.name() + " a child of itself or of one of its children.");
        return;
    }
    // Read while the old parent is still set, because all three values are computed through the
    // parent chain.
    Vector3 worldPos = position(), worldEuler = eulerAngles(), worldScale = lossyScale();

    auto& system = detail::SceneSystem::Get();
    auto& tree = system.Tree();
    // Detach finds the sibling list through parent_, so parent_ may only change after it.
    auto owned = tree.Detach(go);
    parent_ = newParent;
    // Without a new parent the object keeps its scene and becomes a root there.
    if (newParent) tree.SetScene(go, newParent->scene_);
    tree.Reattach(std::move(owned), newParent);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 6 under a new parent scaled 3 becomes local 2. Where the parent's scale is 0
        // there is nothing to divide by, and the local scale stays.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : localScale_.x, ps.y != 0 ? worldScale.y / ps.y : localScale_.y,
                       ps.z != 0 ? worldScale.z / ps.z : localScale_.z};
    }
    system.Lifecycle().Sync(go);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
    return children_[static_cast<size_t>(index)]->transform_;
}

int Transform::GetSiblingIndex() const {
    auto& siblings = detail::SceneTree::SiblingsOf(*owner_);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) { detail::SceneSystem::Get().Tree().MoveSibling(*owner_, index); }

// The size is one past the last index; MoveSibling clamps it to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(detail::SceneTree::SiblingsOf(*owner_).size())); }

// Walks one path part per level, taking the first direct child with that name and never going back
// to try a later one of the same name. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // "a/b" leaves "b" for the next round. "a/" leaves nothing and so finds "a", while "a//b"
        // looks for a child with an empty name in between.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto& child : t->children_)
            if (child->name() == part) {
                next = &child->transform_;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// The product applies `o` first, then this one, hence parent * local. With a parent at x 10 scaled
// by 2 and a child at x 3, tx is 2 * 3 + 10 = 16.
Transform::Affine Transform::Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.zs = zs * o.zs;
    r.tz = zs * o.tz + tz;
    return r;
}

Vector3 Transform::Affine::Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zs * p.z + tz}; }

// Undoes the shift, then the turn and scale. With a = d = 2, b = c = 0 and tx = 10, x 16 gives 2 *
// 6 / 4 = 3. A flattened matrix has no inverse: x and y are then left unset here and z becomes 0
// for a zero depth scale.
Vector3 Transform::Affine::ApplyInverse(Vector3 p) const {
    float det = a * d - b * c;
    float x = p.x - tx, y = p.y - ty;
    Vector3 r;
    if (det != 0) {
        r.x = (d * x - c * y) / det;
        r.y = (-b * x + a * y) / det;
    }
    r.z = zs != 0 ? (p.z - tz) / zs : 0;
    return r;
}

// (a, b) is where the local x axis ends up and (c, d) the y axis. At 90 degrees and scale 1, (1,
// 0) maps to (0, 1). The x and y angles play no part.
Transform::Affine Transform::LocalMatrix() const {
    double rad = static_cast<double>(localEuler_.z) * std::numbers::pi / 180.0;
    float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    Affine m;
    m.a = cs * localScale_.x;
    m.b = sn * localScale_.x;
    m.c = -sn * localScale_.y;
    m.d = cs * localScale_.y;
    m.tx = localPosition_.x;
    m.ty = localPosition_.y;
    m.zs = localScale_.z;
    m.tz = localPosition_.z;
    return m;
}

Transform::Affine Transform::WorldMatrix() const {
    Transform* p = parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const { return WorldMatrix().Apply(Vector3::zero()); }

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->WorldMatrix().ApplyInverse(world) : world;
}

// Angles are added per axis without wrapping: 350 under a parent at 20 reads as 370.
// SetEulerAngles subtracts in the same way, so the two agree.
Vector3 Transform::eulerAngles() const {
    Transform* p = parent();
    return p ? p->eulerAngles() + localEuler_ : localEuler_;
}

void Transform::SetEulerAngles(Vector3 world) {
    Transform* p = parent();
    localEuler_ = p ? world - p->eulerAngles() : world;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

// Uses all three angles, unlike the matrix. A z angle of 90 alone gives (-1, 0, 0); an x angle of
// 90 alone gives (0, 0, 1).
Vector3 Transform::up() const {
    Vector3 e = eulerAngles();
    auto rad = [](float deg) { return static_cast<double>(deg) * std::numbers::pi / 180.0; };
    double cx = std::cos(rad(e.x)), sx = std::sin(rad(e.x));
    double cy = std::cos(rad(e.y)), sy = std::sin(rad(e.y));
    double cz = std::cos(rad(e.z)), sz = std::sin(rad(e.z));
    // (0, 1, 0) turned about z, then x, then y.
    double x = -sz, y = cz, z = 0;
    double y1 = y * cx - z * sx, z1 = y * sx + z * cx;
    double x2 = x * cy + z1 * sy, z2 = -x * sy + z1 * cy;
    return {static_cast<float>(x2), static_cast<float>(y1), static_cast<float>(z2)};
}

Vector3 Transform::TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return WorldMatrix().ApplyInverse(world); }

} // namespace platform
