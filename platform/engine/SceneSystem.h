// The scene runtime behind GameObject, Component and SceneManager: the scenes and their object
// trees, the lifecycle of components, the frame hooks and deferred destruction. Engine-internal.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace platform::detail {

struct SceneData {
    enum class Kind { Normal, DontDestroyOnLoad, Templates };
    int handle = 0;
    std::string name;
    Kind kind = Kind::Normal;
    // While a builder fills the scene its objects get no hooks; they all wake together afterwards.
    bool building = false;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class SceneSystem {
public:
    static SceneSystem& Get();

    // Scene where new root objects go: the scene or template being built, else the active scene
    // (an empty scene is made when none is loaded).
    SceneData& TargetScene();
    SceneData& ActiveOrDefault();
    SceneData& Templates();
    SceneData& Surviving();
    SceneData* Find(int handle);
    Scene HandleOf(const SceneData& data) const { return Scene(data.handle, data.name); }
    // Hooks run only for objects of loaded scenes that are not being built.
    static bool IsLive(const SceneData* scene) {
        return scene && scene->kind != SceneData::Kind::Templates && !scene->building;
    }

    // Brings each component of the subtree to the state its object and flag ask for (Awake,
    // OnEnable, OnDisable), in tree order.
    void Sync(GameObject& root);
    void SyncComponent(Component& component);

    void QueueDestroy(Object& object);
    void DestroyNow(Object& object);
    // `place` (when given) sets the copy's placement before its components wake.
    GameObject& Copy(const GameObject& original, Transform* parent, bool keepWorld,
                     const std::function<void(GameObject&)>& place);

    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& go);
    void SetScene(GameObject& go, SceneData* scene);
    std::unique_ptr<GameObject> Detach(GameObject& go);
    // Moves a root object to another scene; refused with a warning for an object that has a parent.
    void MoveRoot(GameObject& go, SceneData& scene);
    static SceneData* SceneOf(const GameObject& go) { return go.scene_; }
    static size_t ComponentIndex(const Component& component);

    // Scene management.
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::unique_ptr<SceneData>> scenes;  // loaded scenes, in load order
    SceneData* active = nullptr;
    Scene Load(const std::string& name, LoadSceneMode mode);
    bool Unload(SceneData& scene);
    void UnloadNow(SceneData& scene, bool pickNewActive);
    void SetActive(SceneData* scene);
    // Runs `build` with new objects going to `scene`.
    void BuildInto(SceneData& scene, const std::function<void()>& build);
    std::vector<GameObject*> LiveRoots();

    struct PendingOp {
        std::shared_ptr<AsyncOperation> op;
        std::function<Scene()> run;  // performs the work; gives the scene for the operation
        bool isLoad;
    };
    std::deque<PendingOp> pending;
    void Queue(std::shared_ptr<AsyncOperation> op, std::function<Scene()> run, bool isLoad);

    Event<Scene, LoadSceneMode> loaded;
    Event<Scene> unloaded;
    Event<Scene, Scene> activeChanged;

    // Application callbacks to every awake component on an active object of a loaded scene.
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    // Registers the frame hooks (again after the frame loop was reset).
    void EnsureHooks();
    // Destroys every scene and object (hooks run), drops pending work.
    void Reset();

private:
    SceneSystem() = default;
    void RunPending();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();
    std::vector<Ref<Component>> LiveComponents();
    void Broadcast(const std::function<void(Component&)>& call);
    void DestroyTree(GameObject& go);
    SceneData& NewScene(std::string name, SceneData::Kind kind);

    std::unique_ptr<SceneData> surviving_;
    std::unique_ptr<SceneData> templates_;
    std::vector<SceneData*> buildStack_;
    std::vector<std::shared_ptr<ObjectLife>> destroyQueue_;
    int nextHandle_ = 1;
    bool hooksInstalled_ = false;
};

} // namespace platform::detail
