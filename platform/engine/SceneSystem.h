// The scene runtime behind GameObject, Component and SceneManager, split by role into rooms that
// each own their state:
//   SceneRegistry       which scenes exist: builders, loaded scenes, active, surviving, templates, events
//   ComponentLifecycle  component hooks, the live lists of roots and components, broadcasts
//   SceneTree           tree edits (siblings, re-parenting, scene moves) and copying templates
//   DestroyQueue        deferred and immediate destruction
//   SceneLoadQueue      asynchronous loads and unloads waiting for a frame
// This class owns one of each, installs the frame hooks that drive them, and does the work that
// spans rooms (loading and unloading a scene, the reset). Engine-internal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ComponentLifecycle.h"
#include "platform/engine/DestroyQueue.h"
#include "platform/engine/SceneLoadQueue.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/SceneTree.h"

namespace platform::detail {

class SceneSystem {
public:
    static SceneSystem& Get();

    SceneRegistry& Scenes() { return scenes_; }
    ComponentLifecycle& Lifecycle() { return lifecycle_; }
    SceneTree& Tree() { return tree_; }

    // Each of these needs the frame hooks, so it installs them first.
    GameObject& Create(std::string name, Transform* parent);
    void QueueDestroy(Object& object);
    void DestroyNow(Object& object) { destroy_.DestroyNow(object); }
    GameObject& Copy(const GameObject& original, Transform* parent, bool keepWorld,
                     const std::function<void(GameObject&)>& place);
    void QueueSceneOp(std::shared_ptr<AsyncOperation> op, std::function<Scene()> run, bool isLoad);

    Scene Load(const std::string& name, LoadSceneMode mode);
    // Refused (false) for the surviving scene, the templates and the last loaded scene.
    bool Unload(SceneData& scene);

    // Installs the frame hooks once; they are persistent, so they outlive the frame loop's resets.
    void EnsureHooks();
    // Destroys every scene and object (hooks run), drops pending work.
    void Reset();

private:
    SceneSystem();
    void UnloadNow(SceneData& scene, bool pickNewActive);
    void DestroyRoots(SceneData& scene);

    SceneRegistry scenes_;
    ComponentLifecycle lifecycle_;
    SceneTree tree_;
    DestroyQueue destroy_;
    SceneLoadQueue loads_;
    bool hooksInstalled_ = false;
};

} // namespace platform::detail
