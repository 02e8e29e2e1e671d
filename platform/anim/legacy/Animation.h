// The legacy animation component: named animation states, each playing a clip with its own time,
// speed and wrap mode; one state plays at a time, switched abruptly (Play) or by a weight fade
// (CrossFade). States advance on game time every frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace platform::anim::legacy {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// Which other states a Play or CrossFade stops (this component has a single layer, so both stop all).
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Default;
};

class AnimationState {
public:
    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_ ? clip_->length : 0.0f; }

    float time = 0;
    float speed = 1;
    WrapMode wrapMode = WrapMode::Default;
    // A state plays while it is enabled; its weight is its share of the pose.
    bool enabled = false;
    float weight = 0;

    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    float targetWeight_ = 0;
    float fadeRate_ = 0;
    bool stopWhenFaded_ = false;
};

class Animation : public Cloneable<Animation> {
public:
    Animation() = default;
    Animation(const Animation& other);

    // Adds a state named `name` for the clip (the clip's own name when `name` is empty).
    AnimationState& AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    // The state of that name; null when there is none.
    AnimationState* GetState(const std::string& name) const;
    // Every state, in the order the clips were added.
    std::vector<AnimationState*> states() const;
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    // Plays the state at once at full weight, stopping the others; false when there is no such state.
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the state in over `fadeLength` seconds while the others fade out and stop.
    void CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(const std::string& name);

    // Advances the playing states by `deltaTime` seconds (the frame update does this with game time).
    void Sample(float deltaTime);

protected:
    void Update() override;

private:
    static void StopState(AnimationState& state);
    std::vector<std::unique_ptr<AnimationState>> states_;
};

} // namespace platform::anim::legacy
