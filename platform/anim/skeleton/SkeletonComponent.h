// What the skin composer and game code need of a figure: the skeleton it owns and, for figures
// that animate, their animation state.
#pragma once

#include <memory>

namespace platform::anim {

class Skeleton;
class AnimationState;

class ISkeletonComponent {
public:
    virtual ~ISkeletonComponent() = default;
    // Null until the figure has been initialised with its data.
    virtual platform::anim::Skeleton* Skeleton() = 0;
    // Who the figure is, for services that remember figures: unlike its address never another
    // figure's, and expired once the figure has gone.
    virtual std::weak_ptr<const void> FigureIdentity() const = 0;
};

class IAnimationStateComponent {
public:
    virtual ~IAnimationStateComponent() = default;
    // Null until the figure has been initialised with its data.
    virtual platform::anim::AnimationState* AnimationState() = 0;
};

} // namespace platform::anim
