/*
 * Keeps a list of owned animation states and moves their time and weight forward once a frame.
 * Play and CrossFade only set flags, weights and fade rates on the states; Sample later acts on
 * them, finishing fades and ending clips that have run out. Stopping goes through StopState, which
 * also rewinds.
 */
#include "platform/anim/legacy/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace platform::anim::legacy {

// Each state is duplicated with its current time and fade, so the copy carries on from the same
// point independently; the clips themselves stay shared.
Animation::Animation(const Animation& other) : Cloneable<Animation>(other) {
    for (auto& s : other.states_) states_.push_back(std::make_unique<AnimationState>(*s));
}

// The name and wrap mode must be read before the clip is moved into the state. States are
// allocated one by one, so the returned reference stays valid when the vector grows. Names may
// repeat; lookups then find the state added first.
AnimationState& Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (name.empty() && clip) name = clip->name;
    auto state = std::make_unique<AnimationState>();
    state->name_ = std::move(name);
    state->wrapMode = clip ? clip->wrapMode : WrapMode::Default;
    state->clip_ = std::move(clip);
    states_.push_back(std::move(state));
    return *states_.back();
}

AnimationState* Animation::GetState(const std::string& name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

std::vector<AnimationState*> Animation::states() const {
    std::vector<AnimationState*> out;
    for (auto& s : states_) out.push_back(s.get());
    return out;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    auto* s = GetState(name);
    return s && s->enabled;
}

void Animation::StopState(AnimationState& state) {
    state.enabled = false;
    state.weight = 0;
    state.time = 0;
    state.targetWeight_ = 0;
    state.fadeRate_ = 0;
    state.stopWhenFaded_ = false;
}

// An unknown name returns before any other state is stopped. The target's time is left alone: a
// state already playing continues from where it is, while one stopped earlier starts from 0.
bool Animation::Play(const std::string& name, PlayMode /*mode*/) {
    AnimationState* target = GetState(name);
    if (!target) return false;
    for (auto& s : states_)
        if (s.get() != target) StopState(*s);
    target->enabled = true;
    target->weight = target->targetWeight_ = 1;
    target->fadeRate_ = 0;
    target->stopWhenFaded_ = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode /*mode*/) {
    AnimationState* target = GetState(name);
    if (!target) return;
    // A fade of no length would divide by zero below, so it becomes an immediate switch.
    if (fadeLength <= 0) {
        Play(name);
        return;
    }
    // Weight change per second: a 0.5 s fade gives 2, so a step of 0.1 s moves the weight by 0.2.
    float rate = 1.0f / fadeLength;
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        s->targetWeight_ = 0;
        s->fadeRate_ = rate;
        s->stopWhenFaded_ = true;
    }
    target->enabled = true;
    target->targetWeight_ = 1;
    target->fadeRate_ = rate;
    target->stopWhenFaded_ = false;
}

void Animation::Stop() {
    for (auto& s : states_) StopState(*s);
}

void Animation::Stop(const std::string& name) {
    if (auto* s = GetState(name)) StopState(*s);
}

void Animation::Sample(float deltaTime) {
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        if (s.fadeRate_ > 0) {
            float step = s.fadeRate_ * deltaTime;
            // Clamping to the target makes the weight land on it exactly, which the equality test
            // below relies on to end the fade.
            s.weight = s.weight < s.targetWeight_ ? std::min(s.targetWeight_, s.weight + step)
                                                  : std::max(s.targetWeight_, s.weight - step);
            if (s.weight == s.targetWeight_) {
                s.fadeRate_ = 0;
                if (s.stopWhenFaded_) {
                    // A state that has faded out is rewound, and skipping the rest keeps this step
                    // from advancing its time again.
                    StopState(s);
                    continue;
                }
            }
        }
        s.time += deltaTime * s.speed;
        float length = s.length();
        switch (s.wrapMode) {
        case WrapMode::Default:
        case WrapMode::Once:
            // A state that plays once ends, rewound, when it runs past its clip (or before its start).
            if (s.time >= length || s.time < 0) StopState(s);
            break;
        case WrapMode::ClampForever:
            // The state stays enabled and holds its last moment, or its first when played
            // backwards.
            s.time = std::clamp(s.time, 0.0f, std::max(length, 0.0f));
            break;
        case WrapMode::Loop:
        case WrapMode::PingPong:
            // Time isn't wrapped here, so it grows past the clip: 5 s into a 2 s clip gives a
            // normalizedTime of 2.5.
            break;
        }
    }
}

void Animation::Update() { Sample(Time::deltaTime()); }

} // namespace platform::anim::legacy
