/*
 * Ties a skeleton figure to the component life cycle: waking builds it from its key, and each
 * update passes on the frame's time.
 */
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"

#include "platform/core/Time.h"

namespace platform::anim {

SkeletonGraphicComponent::SkeletonGraphicComponent() : SkeletonGraphicComponent(SkeletonDataLibrary::Default()) {}

SkeletonGraphicComponent::SkeletonGraphicComponent(SkeletonDataLibrary& library)
    : SkeletonGraphic(library), library_(&library) {}

// The base is constructed afresh from the library, not copied, so the copy has no skeleton yet and
// gets its own figure identity.
SkeletonGraphicComponent::SkeletonGraphicComponent(const SkeletonGraphicComponent& other)
    : Cloneable<SkeletonGraphicComponent>(other), SkeletonGraphic(*other.library_), SkeletonDataKey(other.SkeletonDataKey),
      library_(other.library_) {
    InitialSkinName = other.InitialSkinName;
    StartingAnimation = other.StartingAnimation;
    StartingLoop = other.StartingLoop;
}

void SkeletonGraphicComponent::Awake() {
    // With an empty key the figure stays unbuilt and Update does nothing until Initialize is
    // called.
    if (!SkeletonDataKey.empty()) Initialize(SkeletonDataKey);
}

void SkeletonGraphicComponent::Update() { SkeletonGraphic::Update(Time::deltaTime()); }

} // namespace platform::anim
