/*
 * Implements the public scene calls, and the members of Scene and AsyncOperation that need the
 * runtime, on top of the one SceneSystem. A Scene carries only a number and a name, so calls given
 * one look its data up in the registry again and treat a failed lookup as not loaded. Asynchronous
 * calls check their arguments at once, queue the work with a new operation, and leave it to the
 * queue to run the work and call Complete.
 */
#include "platform/engine/SceneManager.h"

#include "platform/core/Console.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

using detail::SceneSystem;

bool Scene::IsValid() const { return SceneSystem::Get().Scenes().Find(handle_) != nullptr; }

int Scene::rootCount() const {
    auto* data = SceneSystem::Get().Scenes().Find(handle_);
    return data ? static_cast<int>(data->roots.size()) : 0;
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<Ref<GameObject>> out;
    if (auto* data = SceneSystem::Get().Scenes().Find(handle_))
        for (auto& r : data->roots) out.emplace_back(r.get());
    return out;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
    // A handler added after completion runs immediately inside this call and is not stored.
    if (done_) {
        handler(*this);
        return;
    }
    // The handlers live as long as the operation.
    completed_.Subscribe(std::move(handler)).Release();
}

void AsyncOperation::Complete(Scene scene) {
    // The result is set before anyone is notified, so waiters and handlers see a finished
    // operation. A handler that calls OnCompleted from here therefore has its new handler run at
    // once.
    done_ = true;
    progress_ = 1;
    scene_ = std::move(scene);
    completion_.TrySetResult();
    try {
        completed_.Invoke(*this);
    } catch (const std::exception& e) {
        // Logged rather than passed on, so a throwing handler does not stop the queue from running
        // the operations behind this one.
        Console::Exception(e);
    }
    // Completion happens once, so the handlers and whatever they captured can be released now.
    completed_.Clear();
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    SceneSystem::Get().Scenes().RegisterBuilder(name, std::move(builder));
}

bool SceneManager::IsRegistered(const std::string& name) { return SceneSystem::Get().Scenes().FindBuilder(name) != nullptr; }

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { return SceneSystem::Get().Load(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto& system = SceneSystem::Get();
    // Checked before queueing, so the caller learns of an unknown name from this call and not a
    // frame later.
    if (!system.Scenes().FindBuilder(name)) {
        Console::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The final true marks a load, which the queue holds back while the operation does not allow
    // activation; unloads pass false and do not wait for it.
    system.QueueSceneOp(op, [name, mode] { return SceneSystem::Get().Load(name, mode); }, true);
    return op;
}

bool SceneManager::UnloadScene(Scene scene) {
    auto& system = SceneSystem::Get();
    auto* data = system.Scenes().Find(scene.handle());
    return data && system.Unload(*data);
}

bool SceneManager::UnloadScene(const std::string& name) { return UnloadScene(GetSceneByName(name)); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    auto& system = SceneSystem::Get();
    auto* data = system.Scenes().Find(scene.handle());
    // Find also returns the DontDestroyOnLoad scene, which the kind check keeps from being
    // unloaded.
    if (!data || data->kind != detail::SceneData::Kind::Normal) return nullptr;
    if (system.Scenes().Loaded().size() <= 1) {
        Console::Warning("Unloading the last loaded scene " + scene.name() + " is not supported.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The handle is captured instead of the data pointer, because the scene may be gone by the
    // time this runs; UnloadScene then finds nothing and returns false. The operation completes
    // with the same handle, whose name stays readable.
    system.QueueSceneOp(op, [scene] {
        UnloadScene(scene);
        return scene;
    }, false);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

// With no scene loaded this creates an empty one and returns it, so the result is a valid handle.
Scene SceneManager::GetActiveScene() {
    auto& scenes = SceneSystem::Get().Scenes();
    return scenes.HandleOf(scenes.ActiveOrDefault());
}

bool SceneManager::SetActiveScene(Scene scene) {
    auto& scenes = SceneSystem::Get().Scenes();
    auto* data = scenes.Find(scene.handle());
    // The DontDestroyOnLoad scene can be found by its handle but cannot be made active.
    if (!data || data->kind != detail::SceneData::Kind::Normal) return false;
    scenes.SetActive(data);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(SceneSystem::Get().Scenes().Loaded().size()); }

Scene SceneManager::GetSceneAt(int index) {
    auto& scenes = SceneSystem::Get().Scenes();
    auto& loaded = scenes.Loaded();
    // Tested as a signed number before the cast, since a negative index would turn into a huge
    // one. With two scenes loaded, 0 and 1 are accepted.
    if (index < 0 || index >= static_cast<int>(loaded.size())) throw std::out_of_range("Scene index out of range");
    return scenes.HandleOf(*loaded[static_cast<size_t>(index)]);
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    auto& scenes = SceneSystem::Get().Scenes();
    // Several loaded scenes may share a name; the search follows load order, so the one loaded
    // earliest wins.
    for (auto& s : scenes.Loaded())
        if (s->name == name) return scenes.HandleOf(*s);
    return {};
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene scene) {
    auto& system = SceneSystem::Get();
    // Find covers the DontDestroyOnLoad scene too, so its handle is also accepted as a
    // destination.
    auto* data = system.Scenes().Find(scene.handle());
    if (!data) {
        Console::Warning("Cannot move " + object.name() + " to a scene that is not loaded.");
        return;
    }
    system.Tree().MoveRoot(object, *data);
}

// The three events belong to the registry, whose Clear drops their subscribers.
Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return SceneSystem::Get().Scenes().LoadedEvent(); }
Event<Scene>& SceneManager::sceneUnloaded() { return SceneSystem::Get().Scenes().UnloadedEvent(); }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return SceneSystem::Get().Scenes().ActiveChangedEvent(); }

} // namespace platform
