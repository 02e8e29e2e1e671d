// What the skin composer and game code need of a figure: the skeleton it owns and, for figures
// that animate, their animation state.
#pragma once

namespace platform::anim {

class Skeleton;
class AnimationState;

class ISkeletonComponent {
public:
    virtual ~ISkeletonComponent() = default;
    // Null until the figure has been initialised with its data.
    virtual platform::anim::Skeleton* Skeleton() = 0;
};

class IAnimationStateComponent {
public:
    virtual ~IAnimationStateComponent() = default;
    // Null until the figure has been initialised with its data.
    virtual platform::anim::AnimationState* AnimationState() = 0;
};

} // namespace platform::anim
