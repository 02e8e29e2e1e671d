/*
 * Turns keyed requests into operations that finish later. A request creates an operation state,
 * wraps its work in a job and returns a handle; the job waits in one pending list, which a frame
 * loop hook sweeps in the Initialization phase, and its result or exception completes the handle.
 * Scene loads and unloads can instead complete from the engine operation's own callback. The
 * catalog, queue, load counts and tracked instances share one static state, used without locking,
 * so calls must not overlap across threads.
 */
#include "platform/assets/AssetSystem.h"

#include <list>
#include <map>
#include <unordered_map>

#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

namespace {

struct Job {
    std::shared_ptr<detail::AssetOpState> state;
    int framesLeft = 0;
    std::function<bool()> ready;  // empty: ready once its frames have passed
    std::function<std::shared_ptr<void>()> work;
    bool ran = false;
};

struct AssetState {
    std::shared_ptr<AssetCatalog> catalog = std::make_shared<AssetCatalog>();
    std::list<std::shared_ptr<Job>> pending;
    std::map<std::string, int> loadCounts;
    // Instances made by InstantiateAsync with tracking, by the identity of their object.
    std::unordered_map<const void*, std::pair<Ref<GameObject>, std::weak_ptr<detail::AssetOpState>>> instances;
    int delayFrames = 1;
    bool hooked = false;
    bool resetListener = false;
};

AssetState& State() {
    static AssetState state;
    return state;
}

void RunJob(const std::shared_ptr<Job>& job) {
    // A job forced by WaitForCompletion stays in the pending list until a later sweep, so this
    // flag stops it running twice. It is set before the work starts, which also covers work that
    // waits on its own handle.
    if (job->ran) return;
    job->ran = true;
    if (job->state->done) return;
    std::shared_ptr<void> result;
    std::exception_ptr error;
    try {
        result = job->work();
    } catch (...) {
        // Exceptions from the work end up on the handle, so one failed load does not stop the
        // other jobs of the frame.
        error = std::current_exception();
    }
    detail::CompleteOperation(job->state, std::move(result), error);
}

// Works in two passes, first moving due jobs out of the list and then running them, because work
// and callbacks may enqueue jobs or clear the list while it would still be iterated.
void RunPendingJobs() {
    auto& s = State();
    // Jobs queued while this runs wait for the next frame.
    std::vector<std::shared_ptr<Job>> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        auto& job = *it;
        if (job->ran) {
            it = s.pending.erase(it);
            continue;
        }
        // With a delay of 1 the first sweep lowers the count to 0 and the job is due in that
        // sweep; with 2 it takes two sweeps. The ready test is not called until the count has
        // reached 0.
        if (job->framesLeft > 0) --job->framesLeft;
        if (job->framesLeft <= 0 && (!job->ready || job->ready())) {
            due.push_back(job);
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& job : due) RunJob(job);
}

void EnsureHooks() {
    auto& s = State();
    auto& loop = FrameLoop::Main();
    if (!s.resetListener) {
        s.resetListener = true;
        // A frame loop reset drops waiting jobs and tracked instances but keeps the load counts
        // and the delay, which Reset also restores.
        loop.AddResetListener([] {
            auto& st = State();
            st.pending.clear();
            st.instances.clear();
        });
    }
    if (s.hooked) return;
    loop.AddPersistent(FramePhase::Initialization, [] { RunPendingJobs(); });
    s.hooked = true;
}

void Enqueue(const std::shared_ptr<detail::AssetOpState>& state, int frames, std::function<bool()> ready,
             std::function<std::shared_ptr<void>()> work, bool canHurry) {
    auto job = std::make_shared<Job>();
    job->state = state;
    job->framesLeft = frames;
    job->ready = std::move(ready);
    job->work = std::move(work);
    // With no delay and no condition the work runs inside the call, so the caller gets a handle
    // that is already done. Anything the work or its callbacks need on the state must therefore be
    // set before Enqueue.
    if (frames <= 0 && !job->ready) {
        RunJob(job);
        return;
    }
    EnsureHooks();
    if (canHurry) {
        // The job owns the state, so a strong link back from the state would keep both alive in a
        // cycle. Once the queue has dropped the job, forcing does nothing and WaitForCompletion
        // throws.
        std::weak_ptr<Job> weak = job;
        state->forceComplete = [weak] {
            if (auto j = weak.lock()) RunJob(j);
        };
    }
    State().pending.push_back(std::move(job));
}

std::shared_ptr<void> Nothing() { return nullptr; }

} // namespace

AssetCatalog& AssetSystem::Catalog() { return *State().catalog; }

void AssetSystem::Schedule(const std::shared_ptr<detail::AssetOpState>& state, std::function<std::shared_ptr<void>()> work) {
    Enqueue(state, State().delayFrames, nullptr, std::move(work), true);
}

void AssetSystem::CountLoad(const std::string& key) { ++State().loadCounts[key]; }

Ref<GameObject> AssetSystem::TemplateRoot(const std::string& key, std::string_view typeName) {
    auto* entry = Catalog().Find(key);
    if (!entry || entry->kind != AssetCatalog::Kind::Template) throw InvalidKeyException(key, std::string(typeName));
    // Later calls share this one root, so a change made to it shows in every copy taken
    // afterwards.
    if (entry->built) return entry->built;
    auto& system = detail::SceneSystem::Get();
    Ref<GameObject> root;
    auto build = entry->build;
    auto slash = entry->key.rfind('/');
    // The object is named after the last part of the entry's key: "ui/menu/Button" gives "Button",
    // and a key without a slash is used whole.
    std::string name = slash == std::string::npos ? entry->key : entry->key.substr(slash + 1);
    try {
        system.Scenes().BuildInto(system.Scenes().Templates(), [&] {
            root = GameObject::Create(name);
            if (build) build(*root);
        });
    } catch (...) {
        // A half-built root is destroyed and not cached, so the next request builds it afresh.
        if (root) DestroyImmediate(root);
        throw;
    }
    entry->built = root;
    return root;
}

// An unknown key, an entry that is not a value, a missing loader and a null result all give the
// same exception. The pointer returned must hold an AssetResult of the type, because
// AssetHandleOf::Result casts it without a check.
std::shared_ptr<void> AssetSystem::LoadValue(const std::string& key, std::type_index type, std::string_view typeName) {
    auto* entry = Catalog().Find(key);
    if (!entry || entry->kind != AssetCatalog::Kind::Value || !entry->load)
        throw InvalidKeyException(key, std::string(typeName));
    auto result = entry->load(type);
    if (!result) throw InvalidKeyException(key, std::string(typeName));
    return result;
}

AssetHandle AssetSystem::LoadAssetAsync(const std::string& key) {
    auto* entry = Catalog().Find(key);
    if (entry && entry->kind == AssetCatalog::Kind::Template) return LoadAssetAsync<GameObject>(key);
    // Treating the entry as unknown gives the handle type void; LoadValue then rejects the key
    // when the job runs, so the error arrives on the handle and not from this call.
    if (entry && entry->kind == AssetCatalog::Kind::Scene) entry = nullptr;  // scenes load through LoadSceneAsync
    std::type_index type = entry ? entry->type : std::type_index(typeid(void));
    std::string typeName = entry ? entry->typeName : "void";
    auto state = detail::NewOperation(type, typeName, "LoadAssetAsync(" + key + ")");
    // Counted after the template branch has returned, since the typed overload counts its own
    // load.
    CountLoad(key);
    Schedule(state, [key, type, typeName]() { return LoadValue(key, type, typeName); });
    return AssetHandle(state);
}

AssetHandleOf<SceneInstance> AssetSystem::LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                                                         bool activateOnLoad, int /*priority*/) {
    auto state = detail::NewOperation(typeid(SceneInstance), "platform::SceneInstance", "LoadSceneAsync(" + key + ")");
    CountLoad(key);
    AssetHandleOf<SceneInstance> handle{AssetHandle(state)};
    if (!SceneManager::IsRegistered(key)) {
        // An unregistered scene fails through the queue, as other unknown keys do, so callers
        // handle both in one place.
        Schedule(state, [key]() -> std::shared_ptr<void> { throw InvalidKeyException(key, "platform::SceneInstance"); });
        return handle;
    }
    auto operation = SceneManager::LoadSceneAsync(key, mode);
    operation->SetAllowSceneActivation(activateOnLoad);
    std::weak_ptr<AsyncOperation> weakOp = operation;
    state->progress = [weakOp] {
        auto op = weakOp.lock();
        return op ? op->progress() : 0.f;
    };
    if (activateOnLoad) {
        std::weak_ptr<detail::AssetOpState> weak = state;
        // The load handle is held by its callers; the engine's operation keeps only a weak link to it.
        operation->OnCompleted([weak, operation](AsyncOperation&) {
            if (auto s = weak.lock()) detail::CompleteOperation(s, std::make_shared<SceneInstance>(operation), nullptr);
        });
    } else {
        // The ready test keeps this job from running inline even with 0 frames. With activation
        // withheld the operation need not be done: progress of 0.9 is enough to hand over the
        // SceneInstance. The job cannot be hurried, so WaitForCompletion throws while it is
        // pending.
        Enqueue(
            state, 0, [weakOp] {
                auto op = weakOp.lock();
                return !op || op->isDone() || op->progress() >= 0.9f;
            },
            [operation]() -> std::shared_ptr<void> { return std::make_shared<SceneInstance>(operation); }, false);
    }
    return handle;
}

AssetHandleOf<SceneInstance> AssetSystem::UnloadSceneAsync(const AssetHandle& sceneLoad, bool autoReleaseHandle) {
    if (!sceneLoad.IsValid()) throw AssetOperationException("Attempting to unload a scene through an invalid handle.");
    AssetHandleOf<SceneInstance> load(sceneLoad);
    auto state = detail::NewOperation(typeid(SceneInstance), "platform::SceneInstance", "UnloadSceneAsync");
    AssetHandleOf<SceneInstance> handle{AssetHandle(state)};
    // Copied now, so the unload can still report the scene after the load handle has been
    // released.
    SceneInstance instance = load.Result();
    Scene scene = instance.scene();
    // Validity is tested again when the unload ends, because the caller may have released the load
    // handle meanwhile and a second Release throws. It runs before the unload completes, so
    // callbacks on the unload see the load handle already released.
    auto finish = [sceneLoad, autoReleaseHandle] {
        if (autoReleaseHandle && sceneLoad.IsValid()) sceneLoad.Release();
    };
    if (!scene.IsValid()) {
        // Already gone (replaced by a single load, or never in): nothing to unload.
        Schedule(state, [instance, finish]() -> std::shared_ptr<void> {
            finish();
            return std::make_shared<SceneInstance>(instance);
        });
        return handle;
    }
    auto operation = SceneManager::UnloadSceneAsync(scene);
    if (!operation) {
        std::string name = scene.name();
        // This failure does not call finish: the scene stays loaded and the load handle stays
        // valid.
        Schedule(state, [name]() -> std::shared_ptr<void> {
            throw AssetOperationException("The scene " + name + " cannot be unloaded: it is the last loaded scene.");
        });
        return handle;
    }
    std::weak_ptr<detail::AssetOpState> weak = state;
    operation->OnCompleted([weak, instance, finish](AsyncOperation&) {
        finish();
        if (auto s = weak.lock()) detail::CompleteOperation(s, std::make_shared<SceneInstance>(instance), nullptr);
    });
    return handle;
}

namespace {

// Shared by both InstantiateAsync overloads, which differ only in how place positions the copy.
// The template is looked up and built when the job runs, so an unknown key or a failing build
// fails the handle.
AssetHandleOf<GameObject> StartInstantiate(const std::string& key, bool trackHandle,
                                           std::function<GameObject&(const GameObject& original)> place) {
    auto state = detail::NewOperation(typeid(GameObject), std::string(QualifiedTypeName<GameObject>()),
                                      "InstantiateAsync(" + key + ")");
    std::weak_ptr<detail::AssetOpState> weak = state;
    auto work = [key, trackHandle, place, weak]() -> std::shared_ptr<void> {
        Ref<GameObject> root = AssetSystem::TemplateRoot(key);
        GameObject& copy = place(*root);
        Ref<GameObject> instance(copy);
        if (auto s = weak.lock()) {
            // Set once the copy exists, so releasing the handle destroys it; the test covers an
            // instance destroyed by other means before that.
            s->onRelease = [instance] {
                if (instance) Destroy(instance);
            };
            // The table keeps a weak link to the operation, so tracking an instance does not keep
            // its handle state alive.
            if (trackHandle) State().instances[instance.Identity()] = {instance, weak};
        }
        return std::make_shared<Ref<GameObject>>(instance);
    };
    Enqueue(state, State().delayFrames, nullptr, work, true);
    return AssetHandleOf<GameObject>(AssetHandle(state));
}

Ref<Transform> ParentRef(Transform* parent) { return parent ? Ref<Transform>(parent) : Ref<Transform>(); }

// The flag tells a call made without a parent from one whose parent was destroyed during the
// delay. The first places the copy at the root; the second throws, which fails the handle.
Transform* CheckedParent(bool given, const Ref<Transform>& parent) {
    if (given && !parent) throw MissingReferenceException("The parent for the new instance has been destroyed.");
    return parent.Get();
}

} // namespace

AssetHandleOf<GameObject> AssetSystem::InstantiateAsync(const std::string& key, Vector3 position, Vector3 eulerAngles,
                                                        Transform* parent, bool trackHandle) {
    CountLoad(key);
    bool given = parent != nullptr;
    // The parent is kept as a Ref because the raw pointer could dangle by the time the job runs.
    auto parentRef = ParentRef(parent);
    return StartInstantiate(key, trackHandle, [=](const GameObject& original) -> GameObject& {
        return Instantiate(original, position, eulerAngles, CheckedParent(given, parentRef));
    });
}

AssetHandleOf<GameObject> AssetSystem::InstantiateAsync(const std::string& key, Transform* parent,
                                                        bool instantiateInWorldSpace, bool trackHandle) {
    CountLoad(key);
    bool given = parent != nullptr;
    auto parentRef = ParentRef(parent);
    return StartInstantiate(key, trackHandle, [=](const GameObject& original) -> GameObject& {
        return Instantiate(original, CheckedParent(given, parentRef), instantiateInWorldSpace);
    });
}

bool AssetSystem::ReleaseInstance(GameObject& instance) {
    auto& instances = State().instances;
    auto it = instances.find(Ref<GameObject>(instance).Identity());
    // Instances made with trackHandle false are not in the table, so they give false and are left
    // alone.
    if (it == instances.end()) return false;
    auto state = it->second.second.lock();
    instances.erase(it);
    // When the handle is gone or already released there is no release step left to run, so the
    // object is destroyed directly.
    if (state && !state->released) {
        AssetHandle(state).Release();  // destroys the instance
    } else {
        Destroy(instance);
    }
    return true;
}

AssetHandle AssetSystem::DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle) {
    return DownloadDependenciesAsync(std::vector<std::string>{key}, MergeMode::None, autoReleaseHandle);
}

AssetHandle AssetSystem::DownloadDependenciesAsync(const std::vector<std::string>& keys, MergeMode /*mode*/,
                                                   bool autoReleaseHandle) {
    std::string name = "DownloadDependenciesAsync(";
    // Keys "a" and "b" give the name "DownloadDependenciesAsync(a, b)".
    for (size_t i = 0; i < keys.size(); ++i) name += (i ? ", " : "") + keys[i];
    auto state = detail::NewOperation(typeid(void), "void", name + ")");
    AssetHandle handle(state);
    if (autoReleaseHandle) {
        std::weak_ptr<detail::AssetOpState> weak = state;
        // Added before scheduling so that it also runs when a delay of 0 completes the work
        // inline; the returned handle is then already released. Being first in the list, it runs
        // before callbacks added by callers, which therefore see an invalid handle whose status
        // can still be read. The weak link avoids a state that owns itself.
        state->completed.push_back([weak](const AssetHandle&) {
            if (auto s = weak.lock(); s && !s->released) AssetHandle(s).Release();
        });
    }
    Schedule(state, Nothing);
    return handle;
}

AssetHandleOf<std::vector<ResourceLocation>> AssetSystem::LoadResourceLocationsAsync(const std::string& key,
                                                                                     std::type_index type) {
    using List = std::vector<ResourceLocation>;
    auto state = detail::NewOperation(typeid(List), "std::vector<platform::ResourceLocation>",
                                      "LoadResourceLocationsAsync(" + key + ")");
    // The lookup waits until the job runs, so it sees entries registered in the meantime. A key
    // that nothing matches succeeds with an empty list.
    Schedule(state, [key, type]() -> std::shared_ptr<void> {
        auto locations = std::make_shared<List>();
        for (auto& locator : ResourceLocators()) {
            List found;
            if (locator->Locate(key, type, found)) locations->insert(locations->end(), found.begin(), found.end());
        }
        return locations;
    });
    return AssetHandleOf<List>(AssetHandle(state));
}

std::vector<std::shared_ptr<IResourceLocator>> AssetSystem::ResourceLocators() { return {State().catalog}; }

// Negative values count as 0. Jobs already queued keep the delay they were given.
void AssetSystem::SetCompletionDelayFrames(int frames) { State().delayFrames = frames < 0 ? 0 : frames; }
int AssetSystem::CompletionDelayFrames() { return State().delayFrames; }

// Frame counts are ignored but ready tests are not, so a scene still loading stays queued. Rounds
// repeat until one finds nothing due.
void AssetSystem::CompleteAll() {
    auto& s = State();
    // Completing one job may queue more (an instantiation's template load completes inline).
    while (true) {
        std::vector<std::shared_ptr<Job>> due;
        for (auto it = s.pending.begin(); it != s.pending.end();) {
            if ((*it)->ran) {
                it = s.pending.erase(it);
            } else if (!(*it)->ready || (*it)->ready()) {
                due.push_back(*it);
                it = s.pending.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) return;
        for (auto& job : due) RunJob(job);
    }
}

int AssetSystem::PendingCount() {
    int count = 0;
    for (auto& job : State().pending)
        if (!job->ran) ++count;
    return count;
}

int AssetSystem::LoadCount(const std::string& key) {
    auto& counts = State().loadCounts;
    // Uses find because indexing would add a zero entry for each key asked about.
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

// Handles of dropped jobs stay pending, and waiting on them throws. Tracked instances are
// forgotten, not destroyed, and ReleaseInstance returns false for them afterwards.
void AssetSystem::Reset() {
    auto& s = State();
    s.pending.clear();
    s.loadCounts.clear();
    s.instances.clear();
    s.delayFrames = 1;
    // Clearing the cached roots makes the next TemplateRoot call build each template again.
    for (auto& entry : s.catalog->Entries()) entry->built = Ref<GameObject>();
}

} // namespace platform
