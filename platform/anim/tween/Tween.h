// Tweens on the frame loop: a value moved from where it is to an end value over a duration with an
// ease, optionally delayed and looped, advanced every frame on game time or, with
// SetUpdate(true), on unscaled time. Sequences place tweens and callbacks on one time line. A
// tween linked to an object (or driving a component) dies with it. Kill stops a tween where it is;
// Complete jumps it to its end and runs its completion.
//   auto t = tween::DOScale(panel->transform(), 1.0f, 0.3f);
//   t->SetEase(tween::Ease::OutBack).SetUpdate(true).OnComplete([] { ... });
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Vector.h"

namespace platform {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class Graphic;
} // namespace ui
} // namespace platform

namespace platform::tween {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack, InOutBack };
enum class LoopType { Restart, Yoyo };

// The eased fraction for `t` in 0..1.
float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease, float overshoot = 1.70158f);
    Tween& SetDelay(float seconds);
    // -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: advances on unscaled time, so a time scale of 0 does not stop it.
    Tween& SetUpdate(bool isIndependentUpdate);
    // The tween is killed when `object` is destroyed.
    Tween& SetLink(GameObject& object);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    void Kill(bool complete = false);
    void Complete();
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    bool IsComplete() const { return completed_; }
    // One loop's length, without delay.
    virtual float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    bool IsIndependentUpdate() const { return independent_; }

    // Advances by `delta` seconds (the manager calls it; tests may too).
    void Advance(float delta);

protected:
    explicit Tween(float duration) : duration_(duration) {}
    // Applies the state at `position` seconds into one loop (0..Duration()); `forward` says the
    // direction of the loop for yoyo loops.
    virtual void Goto(float position) = 0;
    // Reads the start values; runs once, when the tween first moves.
    virtual void Startup() {}
    // False when a target has gone: the tween dies without completing.
    virtual bool TargetsAlive() const;

    float duration_;
    Ref<GameObject> link_;
    bool hasLink_ = false;

private:
    friend class Sequence;
    friend class TweenManager;
    void Finish(bool runComplete);

    Ease ease_ = Ease::OutQuad;
    float overshoot_ = 1.70158f;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool independent_ = false;
    bool started_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool completed_ = false;
    bool inSequence_ = false;
    float elapsed_ = 0;  // time since the delay ended, all loops
    int loopsPlayed_ = 0;  // loops whose end has been applied
    float delayElapsed_ = 0;
    std::function<void()> onComplete_, onUpdate_, onKill_;

protected:
    float EasedFraction(float position) const;
};

using TweenPtr = std::shared_ptr<Tween>;

// A value tween: reads the start with `getter` when it starts and writes eased values with `setter`.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
               std::function<bool()> alive = {})
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end), alive_(std::move(alive)) {}

protected:
    void Startup() override { start_ = getter_(); }
    void Goto(float position) override {
        float k = EasedFraction(position);
        setter_(start_ + (end_ - start_) * k);
    }
    bool TargetsAlive() const override { return Tween::TargetsAlive() && (!alive_ || alive_()); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    std::function<bool()> alive_;
};

// Tweens and callbacks on one time line. Tweens added to a sequence are driven by it only.
class Sequence : public Tween {
public:
    Sequence() : Tween(0) {}
    Sequence& Append(TweenPtr tween);
    // Starts with the tween appended or inserted last.
    Sequence& Join(TweenPtr tween);
    Sequence& Insert(float atPosition, TweenPtr tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);
    float Duration() const override { return duration_; }

protected:
    void Goto(float position) override;
    bool TargetsAlive() const override;

private:
    struct Item {
        float start;
        TweenPtr tween;
        std::function<void()> callback;
        bool fired = false;
    };
    void Adopt(const TweenPtr& tween);
    std::vector<Item> items_;
    float lastStart_ = 0;
    float position_ = -1;
};

using SequencePtr = std::shared_ptr<Sequence>;

// Every running tween, advanced in the frame loop's update phase.
class TweenManager {
public:
    // Starts driving `tween` from the next update on.
    static void Add(const TweenPtr& tween);
    static void KillAll(bool complete = false);
    // Kills the tweens linked to `object`.
    static int Kill(const GameObject& object, bool complete = false);
    static int TotalPlayingTweens();
    // Advances every tween by this frame's game or unscaled time (the frame loop calls it).
    static void Update();
};

// Builders; each returns a tween already running.
template <class T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    TweenManager::Add(t);
    return t;
}
TweenPtr DOMove(Transform& target, Vector3 end, float duration);
TweenPtr DOLocalMove(Transform& target, Vector3 end, float duration);
TweenPtr DOScale(Transform& target, Vector3 end, float duration);
TweenPtr DOScale(Transform& target, float end, float duration);
TweenPtr DORotate(Transform& target, Vector3 endEuler, float duration);
TweenPtr DOFade(ui::CanvasGroup& target, float end, float duration);
TweenPtr DOFade(ui::Graphic& target, float end, float duration);
// Shakes the scale (or local position) by `punch` and springs back to where it was.
TweenPtr DOPunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
TweenPtr DOPunchPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
SequencePtr DOSequence();

} // namespace platform::tween
