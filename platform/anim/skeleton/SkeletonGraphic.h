// A UI figure's skeleton and animation state, built from skeleton data by key. The scene
// component of a figure holds one of these and drives its Update every frame.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/Skeleton.h"
#include "platform/anim/skeleton/SkeletonComponent.h"
#include "platform/anim/skeleton/SkeletonDataLibrary.h"

namespace platform::anim {

class SkeletonGraphic : public ISkeletonComponent, public IAnimationStateComponent {
public:
    // Reads its data from the packaged resources.
    SkeletonGraphic();
    explicit SkeletonGraphic(SkeletonDataLibrary& library);

    // Applied by Initialize: the skin worn from the start (none when empty) and the animation
    // played on track 0 from the start (none when empty).
    std::string InitialSkinName;
    std::string StartingAnimation;
    bool StartingLoop = true;

    // Builds a fresh skeleton and animation state, replacing any earlier ones. Throws
    // SkeletonDataError for a key without data, std::invalid_argument for a starting skin or
    // animation the data lacks.
    void Initialize(const std::string& dataKey);
    void Initialize(std::shared_ptr<const SkeletonData> data);

    bool IsValid() const { return skeleton_ != nullptr; }
    const std::string& DataKey() const { return dataKey_; }

    platform::anim::Skeleton* Skeleton() override { return skeleton_.get(); }
    platform::anim::AnimationState* AnimationState() override { return state_.get(); }
    std::weak_ptr<const void> FigureIdentity() const override { return identity_; }

    // Advances the animation state and poses the skeleton; does nothing before Initialize.
    void Update(float delta);

private:
    SkeletonDataLibrary* library_;
    std::string dataKey_;
    std::unique_ptr<platform::anim::Skeleton> skeleton_;
    std::unique_ptr<platform::anim::AnimationState> state_;
    std::shared_ptr<const char> identity_ = std::make_shared<const char>();
};

} // namespace platform::anim
