// The containers' place in the engine. The project context holds the project-wide container for
// the whole run; a scene context, a component of a scene, holds that scene's child container,
// runs the scene's installers when it wakes, injects the scene's components and disposes its
// container when the scene goes away.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/engine/Component.h"

namespace platform {

class ProjectContext {
public:
    using InstallStep = std::function<void(di::DiContainer&)>;

    // The project container, made (and started) on first use after the install steps ran.
    static di::DiContainer& Container();
    static bool HasContainer();
    // Steps run, in order, when the project container is made.
    static void AddInstallStep(InstallStep step);
    // Disposes the project container and forgets the steps (tests, end of run).
    static void Reset();
};

class SceneContext : public Cloneable<SceneContext> {
public:
    using InstallStep = std::function<void(di::DiContainer&)>;
    std::vector<InstallStep> installers;

    // The scene's container; none before the context woke or after it went away.
    const std::shared_ptr<di::DiContainer>& Container() const { return container_; }

    // The first active scene context of the loaded scenes, or none.
    static Ref<SceneContext> FindCurrent();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<di::DiContainer> container_;
};

// Runs the injection method of every component of `root`'s tree whose class was registered as
// injectable.
void InjectGameObject(GameObject& root, di::DiContainer& container);

} // namespace platform
