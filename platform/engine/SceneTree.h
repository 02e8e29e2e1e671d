// The tree room of the scene runtime: where an object sits (its siblings, its scene), taking it out
// of a tree, moving a root to another scene, and copying a template with its children and
// components. Every edit tells the lifecycle room, which keeps the live lists. Engine-internal.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"

namespace platform::detail {

class ComponentLifecycle;
class SceneRegistry;
struct SceneData;

class SceneTree {
public:
    SceneTree(SceneRegistry& scenes, ComponentLifecycle& lifecycle) : scenes_(scenes), lifecycle_(lifecycle) {}

    // A new root of the scene new objects go to, or the last child of `parent`.
    GameObject& Add(std::unique_ptr<GameObject> go, Transform* parent);
    static std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& go);
    void SetScene(GameObject& go, SceneData* scene);
    std::unique_ptr<GameObject> Detach(GameObject& go);
    // Puts a detached object back as the last child of `parent`, or as a root of its own scene.
    void Reattach(std::unique_ptr<GameObject> go, GameObject* parent);
    void MoveSibling(GameObject& go, int index);
    // Moves a root object to another scene; refused with a warning for an object that has a parent.
    void MoveRoot(GameObject& go, SceneData& scene);
    static SceneData* SceneOf(const GameObject& go) { return go.scene_; }
    static size_t ComponentIndex(const Component& component);

    // `place` (when given) sets the copy's placement before its components wake.
    GameObject& Copy(const GameObject& original, Transform* parent, bool keepWorld,
                     const std::function<void(GameObject&)>& place);

private:
    SceneRegistry& scenes_;
    ComponentLifecycle& lifecycle_;
};

} // namespace platform::detail
