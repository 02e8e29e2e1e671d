// The UI figure as a scene component: builds its skeleton and animation state from skeleton data
// by key when it wakes and advances them by the frame's game time each frame. A stage slot carries
// one beside its audio source.
#pragma once

#include <string>

#include "platform/anim/skeleton/SkeletonGraphic.h"
#include "platform/engine/Component.h"

namespace platform::anim {

class SkeletonGraphicComponent : public Cloneable<SkeletonGraphicComponent>, public SkeletonGraphic {
public:
    SkeletonGraphicComponent();
    explicit SkeletonGraphicComponent(SkeletonDataLibrary& library);
    // A copy takes the settings (data key, starting skin and animation), not the built figure:
    // it builds its own when it wakes.
    SkeletonGraphicComponent(const SkeletonGraphicComponent& other);

    // The skeleton data the figure is built from when it wakes (none when empty).
    std::string SkeletonDataKey;

    using SkeletonGraphic::Update;

protected:
    void Awake() override;
    void Update() override;

private:
    SkeletonDataLibrary* library_;
};

} // namespace platform::anim
