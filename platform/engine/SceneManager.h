// SceneManager: scenes built by registered builders, loaded single (replacing every loaded scene;
// objects kept by DontDestroyOnLoad survive) or additively, at once or on the next frame; the
// active scene (where new objects go); loaded, unloaded and active-scene-changed events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace platform {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneManager {
public:
    // The builder populates a new scene; objects it creates go into that scene, and their Awake and
    // OnEnable run once the builder has finished, as when a scene file is read in.
    using Builder = std::function<void(Scene)>;
    static void RegisterScene(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Loads at once. An unknown name logs an error, changes nothing and gives the empty handle.
    static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at the start of the next frame (later, while activation is held back); nullptr with an
    // error logged for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects and forgets the scene. The last loaded scene cannot be unloaded
    // (false, with a warning).
    static bool UnloadScene(Scene scene);
    static bool UnloadScene(const std::string& name);
    // Unloads at the start of the next frame; nullptr when the scene is not loaded or is the last one.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    // Loaded scenes in load order; the scene of DontDestroyOnLoad objects is not counted.
    static int sceneCount();
    static Scene GetSceneAt(int index);
    // First loaded scene of that name; the empty handle when none.
    static Scene GetSceneByName(const std::string& name);
    // Moves a root object to another loaded scene.
    static void MoveGameObjectToScene(GameObject& object, Scene scene);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    // (previous active scene, new active scene)
    static Event<Scene, Scene>& activeSceneChanged();
};

} // namespace platform
