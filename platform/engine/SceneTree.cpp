/*
 * Edits the object tree. A parent's child list, or the scene's root list for a root, owns each
 * attached object through a unique_ptr, while parent_ and scene_ are plain back pointers that must
 * agree with it. An edit moves the owning pointer between lists and reports it with TreeChanged.
 * SiblingsOf finds the list from those back pointers, so an object has to be detached before they
 * change and reattached afterwards. Copy builds its duplicate outside any tree, attaches it, and
 * syncs it last.
 */
#include "platform/engine/SceneTree.h"

#include <algorithm>

#include <boost/core/demangle.hpp>

#include "platform/core/Console.h"
#include "platform/engine/ComponentLifecycle.h"
#include "platform/engine/SceneRegistry.h"

namespace platform::detail {

namespace {

// Makes one remap the active one while components are cloned and restores the previous one on
// every way out, exceptions included. A copy nested inside another thus hands the outer remap
// back.
struct RemapScope {
    explicit RemapScope(CloneRemap* remap) : previous(ActiveCloneRemap()) { ActiveCloneRemap() = remap; }
    ~RemapScope() { ActiveCloneRemap() = previous; }
    CloneRemap* previous;
};

} // namespace

GameObject& SceneTree::Add(std::unique_ptr<GameObject> owned, Transform* parent) {
    // Taken before `owned` is moved from; the object itself stays where it is on the heap, so the
    // reference remains good.
    GameObject& go = *owned;
    if (parent) {
        go.transform_.parent_ = parent->owner_;
        go.scene_ = parent->owner_->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        auto& scene = scenes_.TargetScene();
        go.scene_ = &scene;
        scene.roots.push_back(std::move(owned));
    }
    lifecycle_.TreeChanged();
    return go;
}

std::vector<std::unique_ptr<GameObject>>& SceneTree::SiblingsOf(GameObject& go) {
    return go.transform_.parent_ ? go.transform_.parent_->transform_.children_ : go.scene_->roots;
}

// Recurses so that a whole subtree names the same scene. Only the back pointers change; moving the
// owning pointer is the caller's job.
void SceneTree::SetScene(GameObject& go, SceneData* scene) {
    go.scene_ = scene;
    for (auto& child : go.transform_.children_) SetScene(*child, scene);
    lifecycle_.TreeChanged();
}

// Hands ownership to the caller, and the object dies if the result is dropped. parent_ and scene_
// still name the old place afterwards. Null means the object was not in its sibling list.
std::unique_ptr<GameObject> SceneTree::Detach(GameObject& go) {
    auto& siblings = SiblingsOf(go);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &go; });
    if (it == siblings.end()) return nullptr;
    auto owned = std::move(*it);
    siblings.erase(it);
    lifecycle_.TreeChanged();
    return owned;
}

// Goes by the `parent` argument and does not set parent_, so the caller must already have given
// parent_ the same value.
void SceneTree::Reattach(std::unique_ptr<GameObject> go, GameObject* parent) {
    if (!go) return;
    if (parent) parent->transform_.children_.push_back(std::move(go));
    else go->scene_->roots.push_back(std::move(go));
    lifecycle_.TreeChanged();
}

void SceneTree::MoveSibling(GameObject& go, int index) {
    auto& siblings = SiblingsOf(go);
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &go; });
    if (at == siblings.end()) return;
    int from = static_cast<int>(at - siblings.begin());
    // Out-of-range indexes land on the nearest end: with 3 siblings, -1 becomes 0 and 10 becomes
    // 2.
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto owned = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    // `to` is the final index, so it needs no correction after the erase. Moving A to 2 in A B C D
    // leaves B C D, then gives B C A D.
    siblings.insert(siblings.begin() + to, std::move(owned));
    lifecycle_.TreeChanged();
}

void SceneTree::MoveRoot(GameObject& go, SceneData& scene) {
    if (go.transform_.parent_) {
        Console::Warning("Only root objects can be moved to another scene: " + go.name());
        return;
    }
    if (go.scene_ == &scene) return;
    // Detach looks the object up through scene_, so it has to come before SetScene.
    auto owned = Detach(go);
    SetScene(go, &scene);
    scene.roots.push_back(std::move(owned));
    lifecycle_.TreeChanged();
    lifecycle_.Sync(go);
}

// Returns the list's size, one past the last index, when the component is not in its object's
// list.
size_t SceneTree::ComponentIndex(const Component& component) {
    auto& list = component.gameObject().components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &component) return i;
    return list.size();
}

// Works in passes: objects and their fields, life records for the components, the component
// clones, then placement. With keepWorld the copy takes the original's world placement; otherwise
// it keeps the local values under its new parent.
GameObject& SceneTree::Copy(const GameObject& original, Transform* parent, bool keepWorld,
                            const std::function<void(GameObject&)>& place) {
    CloneRemap remap;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::function<std::unique_ptr<GameObject>(const GameObject&)> copyTree = [&](const GameObject& from) {
        std::unique_ptr<GameObject> to(new GameObject(from.name_));
        to->tag_ = from.tag_;
        to->layer_ = from.layer_;
        to->activeSelf_ = from.activeSelf_;
        to->transform_.localPosition_ = from.transform_.localPosition_;
        to->transform_.localScale_ = from.transform_.localScale_;
        to->transform_.localEuler_ = from.transform_.localEuler_;
        // Leads from the template object's life record to its copy's, for handles that point
        // inside the tree. Objects outside the tree get no entry.
        remap.lives[from.life_.get()] = to->life_;
        pairs.emplace_back(&from, to.get());
        for (auto& child : from.transform_.children_) {
            auto copy = copyTree(*child);
            copy->transform_.parent_ = to.get();
            to->transform_.children_.push_back(std::move(copy));
        }
        return to;
    };
    auto root = copyTree(original);
    root->name_ += "(Clone)";

    // Every copied component gets its life record before any is copied, so handles between
    // components of the template can be pointed at copies that do not exist yet.
    for (auto& [from, to] : pairs)
        for (auto& c : from->components_) remap.lives[c->life_.get()] = std::make_shared<ObjectLife>();
    {
        RemapScope scope(&remap);
        for (auto& [from, to] : pairs)
            for (auto& c : from->components_) {
                auto copy = c->Clone();
                if (!copy) {
                    Console::Error("Component " + boost::core::demangle(typeid(*c).name()) + " on " + from->name_ +
                                   " cannot be copied; the copy goes without it.");
                    // The record reserved for this component stays in the remap but is never
                    // pointed at an object.
                    continue;
                }
                auto& life = remap.lives[c->life_.get()];
                // The clone comes with a life record of its own. That one is emptied and swapped
                // for the reserved record, which handles in other copied components may already
                // hold.
                copy->life_->object = nullptr;
                copy->life_ = life;
                life->object = copy.get();
                copy->gameObject_ = to;
                to->components_.push_back(std::move(copy));
            }
    }

    Vector3 worldPos = original.transform_.position(), worldEuler = original.transform_.eulerAngles(),
            worldScale = original.transform_.lossyScale();
    GameObject& go = *root;
    SceneData* scene = parent ? parent->owner_->scene_ : &scenes_.TargetScene();
    SetScene(go, scene);
    if (parent) {
        go.transform_.parent_ = parent->owner_;
        parent->children_.push_back(std::move(root));
    } else {
        scene->roots.push_back(std::move(root));
    }
    lifecycle_.TreeChanged();
    if (keepWorld) {
        go.transform_.SetPosition(worldPos);
        go.transform_.SetEulerAngles(worldEuler);
        // Divides the parent's scale out again: world scale 6 under a parent scaled 2 gives local
        // 3. On an axis where the parent's scale is 0, the world scale is used as it is.
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        go.transform_.localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                     ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                     ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    if (place) place(go);
    // Comes after placement, so hooks run by the sync find the copy attached and in position.
    lifecycle_.Sync(go);
    return go;
}

} // namespace platform::detail
