// The destruction room of the scene runtime: objects and components destroyed at the end of the
// frame wait here; destroying runs OnDisable and OnDestroy and then lets the handles read none.
// Engine-internal.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"

namespace platform::detail {

class ComponentLifecycle;
class SceneTree;

class DestroyQueue {
public:
    DestroyQueue(ComponentLifecycle& lifecycle, SceneTree& tree) : lifecycle_(lifecycle), tree_(tree) {}

    void Queue(Object& object);
    void DestroyNow(Object& object);
    // A whole object tree, at once.
    void DestroyTree(GameObject& root);
    // Destroys what was queued, and what that queued in turn, within reason.
    void RunEndOfFrame();
    void Clear() { queue_.clear(); }

private:
    ComponentLifecycle& lifecycle_;
    SceneTree& tree_;
    std::vector<std::shared_ptr<ObjectLife>> queue_;
};

} // namespace platform::detail
