// The scene room of the scene runtime: the registered scene builders, the loaded scenes in load
// order, the active scene, the surviving and template scenes, the scene being built, and the
// scene events. It knows which scenes exist; what happens to their objects is other rooms' work.
// Engine-internal.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class SceneRegistry {
public:
    void RegisterBuilder(const std::string& name, SceneManager::Builder builder);
    // Null when no builder has that name.
    const SceneManager::Builder* FindBuilder(const std::string& name) const;

    // Scene where new root objects go: the scene or template being built, else the active scene
    // (an empty scene is made when none is loaded).
    SceneData& TargetScene();
    SceneData& ActiveOrDefault();
    SceneData& Templates();
    SceneData& Surviving();
    // A loaded or the surviving scene; null for 0, unknown handles and the templates.
    SceneData* Find(int handle);
    Scene HandleOf(const SceneData& data) const { return Scene(data.handle, data.name); }
    // Hooks run only for objects of loaded scenes that are not being built.
    static bool IsLive(const SceneData* scene) {
        return scene && scene->kind != SceneData::Kind::Templates && !scene->building;
    }

    // Loaded scenes in load order.
    const std::vector<std::unique_ptr<SceneData>>& Loaded() const { return scenes_; }
    SceneData* Active() const { return active_; }
    SceneData* SurvivingIfAny() const { return surviving_.get(); }
    SceneData* TemplatesIfAny() const { return templates_.get(); }
    SceneData& NewLoaded(std::string name);
    // Drops a loaded scene whose objects are gone; the active scene becomes none when it was this one.
    void Remove(SceneData& scene);
    // Makes `scene` active without raising the event (the caller raises it when it should).
    void SetActiveQuietly(SceneData* scene) { active_ = scene; }
    // Makes `scene` active and raises activeChanged when that changes anything.
    void SetActive(SceneData* scene);
    void SetBuilding(SceneData& scene, bool building);

    // Runs `build` with new objects going to `scene`.
    void BuildInto(SceneData& scene, const std::function<void()>& build);

    // Bumped whenever the set of live scenes changes, so the live lists know to follow.
    uint64_t Version() const { return version_; }

    Event<Scene, LoadSceneMode>& LoadedEvent() { return loaded_; }
    Event<Scene>& UnloadedEvent() { return unloaded_; }
    Event<Scene, Scene>& ActiveChangedEvent() { return activeChanged_; }

    // Forgets every scene (their objects must be gone) and the events' subscribers; builders stay.
    void Clear();

private:
    SceneData& NewScene(std::string name, SceneData::Kind kind);

    std::map<std::string, SceneManager::Builder> builders_;
    std::vector<std::unique_ptr<SceneData>> scenes_;
    SceneData* active_ = nullptr;
    std::unique_ptr<SceneData> surviving_;
    std::unique_ptr<SceneData> templates_;
    std::vector<SceneData*> buildStack_;
    int nextHandle_ = 1;
    uint64_t version_ = 0;
    Event<Scene, LoadSceneMode> loaded_;
    Event<Scene> unloaded_;
    Event<Scene, Scene> activeChanged_;
};

} // namespace platform::detail
