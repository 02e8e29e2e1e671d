/*
 * Builds the project container on first use and a child of it for each scene context that wakes.
 * Install steps fill a container, scene components are then injected from it, and Start comes
 * last. The project state lives in one function-local static and is reached without a lock.
 */
#include "platform/context/SceneContext.h"

#include "platform/context/EngineProviders.h"
#include "platform/core/Console.h"
#include "platform/di/Injectable.h"
#include "platform/engine/SceneManager.h"

namespace platform {
namespace {
struct ProjectState {
    std::shared_ptr<di::DiContainer> container;
    std::vector<ProjectContext::InstallStep> steps;
    bool building = false;
};
ProjectState& P() {
    static ProjectState state;
    return state;
}
} // namespace

di::DiContainer& ProjectContext::Container() {
    auto& p = P();
    if (!p.container) {
        // Reached when an install step asks for the container it is still filling; without the
        // check this would recurse.
        if (p.building) throw std::logic_error("The project container is being built");
        p.building = true;
        auto container = di::DiContainer::Create();
        try {
            for (auto& step : p.steps) step(*container);
            // Published before Start() so that code run by Start() can call Container() and get
            // this one.
            p.container = container;
            container->Start();
        } catch (...) {
            p.building = false;
            // A failed build leaves no container behind, but the steps are kept, so the next call
            // tries again from the beginning.
            p.container.reset();
            throw;
        }
        p.building = false;
    }
    return *p.container;
}

bool ProjectContext::HasContainer() { return P().container != nullptr; }

void ProjectContext::AddInstallStep(InstallStep step) { P().steps.push_back(std::move(step)); }

void ProjectContext::Reset() {
    auto& p = P();
    if (p.container) p.container->Dispose();
    p.container.reset();
    p.steps.clear();
}

void InjectGameObject(GameObject& root, di::DiContainer& container) {
    auto& registry = TypeRegistry::Instance();
    for (auto& component : root.GetComponentsInChildren<Component>(true)) {
        auto* type = registry.Find(typeid(*component));
        if (!type || !type->GetAttribute<di::Injectable>()) continue;
        // The cast to void* yields the address of the complete object, which matches the type
        // found through typeid; the Component pointer itself may point at a base inside it.
        container.Inject(dynamic_cast<void*>(&*component), *type);
    }
}

namespace detail {
void PlaceForContainer(GameObject& object, const di::DiContainer& container) {
    // A container without a parent is treated as the project-wide one.
    if (!container.Parent()) DontDestroyOnLoad(object);
}
void InjectTree(GameObject& root, di::DiContainer& container) { InjectGameObject(root, container); }
} // namespace detail

void SceneContext::Awake() {
    container_ = ProjectContext::Container().CreateSubContainer();
    for (auto& install : installers) install(*container_);
    // Installers must have run by now, since injection resolves from what they bound.
    for (auto& root : gameObject().scene().GetRootGameObjects()) InjectGameObject(*root, *container_);
    container_->Start();
}

void SceneContext::OnDestroy() {
    // The container is still empty if Awake failed before creating it.
    if (container_) container_->Dispose();
    container_.reset();
}

Ref<SceneContext> SceneContext::FindCurrent() {
    for (auto& context : FindObjectsOfType<SceneContext>())
        if (context->isActiveAndEnabled()) return context;
    return {};
}

} // namespace platform
