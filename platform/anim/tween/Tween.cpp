/*
 * Runs value animations over time. The builders make a tween, link it to its target's object and
 * register it with TweenManager, whose update, hooked into the frame loop by the first Add,
 * advances it with scaled or unscaled time. Advance uses up the delay, calls Startup once, turns
 * elapsed time into a position within a loop and hands that to Goto, which applies it; Finish runs
 * the closing callbacks. A sequence is itself a tween whose Goto advances its items, so tweens
 * placed in one leave the manager's care.
 */
#include "platform/anim/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform::tween {

// The input is clamped to 0..1, but the Back curves leave that range on the way; `s` sets how far.
float Evaluate(Ease ease, float t, float s) {
    constexpr float pi = std::numbers::pi_v<float>;
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    // With s = 1.7 and t = 0.5 this is 0.3375 - 0.425 = -0.0875, a dip below the start before
    // moving forward.
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
        float s2 = s * 1.525f;
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s2 + 1) * 2 * t - s2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
    }
    }
    return t;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    ease_ = ease;
    overshoot_ = overshoot;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::SetUpdate(bool isIndependentUpdate) {
    independent_ = isIndependentUpdate;
    return *this;
}
Tween& Tween::SetLink(GameObject& object) {
    link_ = Ref<GameObject>(object);
    hasLink_ = true;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    onKill_ = std::move(callback);
    return *this;
}

bool Tween::TargetsAlive() const { return !hasLink_ || static_cast<bool>(link_); }

float Tween::EasedFraction(float position) const {
    float d = Duration();
    return d <= 0 ? 1.0f : Evaluate(ease_, position / d, overshoot_);
}

void Tween::Finish(bool runComplete) {
    if (killed_) return;
    // Set before the callbacks, so a callback that kills or completes this tween again returns at
    // once. `keep` holds the tween alive if a callback drops the last outside pointer to it.
    killed_ = true;
    auto keep = shared_from_this();
    if (runComplete) {
        completed_ = true;
        if (onComplete_) onComplete_();
    }
    if (onKill_) onKill_();
}

void Tween::Advance(float delta) {
    if (killed_ || paused_) return;
    auto keep = shared_from_this();
    // Checked before a new value is applied. A tween whose linked object is gone ends with onKill
    // but without onComplete.
    if (!TargetsAlive()) {
        Finish(false);
        return;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += delta;
        if (delayElapsed_ < delay_) return;
        // Time beyond the delay is not lost: a delay of 0.5 with 0.4 elapsed and a step of 0.2
        // leaves 0.1 to play.
        delta = delayElapsed_ - delay_;
    }
    if (!started_) {
        started_ = true;
        // Running this after the delay lets a punch take the rest value its target has now, not
        // the one it had at creation.
        Startup();
    }
    elapsed_ += delta;
    float d = Duration();
    bool done = loops_ > 0 && elapsed_ >= d * static_cast<float>(loops_);
    float position;
    // The final position depends on the last loop's direction: a Yoyo of two loops ends at 0, one
    // of three at d. An endless tween of zero length also comes here, which keeps the division
    // below away from zero, and stays running.
    if (done || d <= 0) {
        int lastLoop = std::max(loops_, 1) - 1;
        bool backward = loopType_ == LoopType::Yoyo && lastLoop % 2 == 1;
        position = backward ? 0.0f : d;
        done = done || loops_ > 0;
    } else {
        // Yoyo with d = 2, elapsed 2.5 and loopsPlayed_ 0: loop is 1, so Goto(2) plays the end of
        // loop 0 first, then within is 0.5 and the position 2 - 0.5 = 1.5.
        int loop = static_cast<int>(elapsed_ / d);
        if (loop > loopsPlayed_) {
            // A loop ended during this step: its end is played before the next loop starts, so
            // what sits at the very end of a loop (a sequence's last callback) is not skipped.
            bool endBackward = loopType_ == LoopType::Yoyo && loopsPlayed_ % 2 == 1;
            Goto(endBackward ? 0.0f : d);
            loopsPlayed_ = loop;
        }
        float within = elapsed_ - static_cast<float>(loop) * d;
        position = loopType_ == LoopType::Yoyo && loop % 2 == 1 ? d - within : within;
    }
    Goto(position);
    if (onUpdate_) onUpdate_();
    if (done) Finish(true);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        Complete();
        return;
    }
    Finish(false);
}

void Tween::Complete() {
    if (killed_) return;
    auto keep = shared_from_this();
    if (!TargetsAlive()) {
        Finish(false);
        return;
    }
    // An endless tween has no end to jump to, so it stops where it is and onComplete is not run.
    if (loops_ < 0) {
        Finish(false);
        return;
    }
    if (!started_) {
        started_ = true;
        Startup();
    }
    bool backward = loopType_ == LoopType::Yoyo && (loops_ - 1) % 2 == 1;
    Goto(backward ? 0.0f : Duration());
    elapsed_ = Duration() * static_cast<float>(loops_);
    Finish(true);
}

// ---- sequences ----

void Sequence::Adopt(const TweenPtr& tween) {
    // From here the manager skips and then drops the tween; the sequence's Goto becomes its
    // driver.
    tween->inSequence_ = true;
    duration_ = std::max(duration_, 0.0f);
}

Sequence& Sequence::Append(TweenPtr tween) {
    // The running end includes intervals, callbacks and joined tweens. In an empty sequence,
    // appending 1 s, joining 2 s and appending again starts the third tween at 2 s.
    float start = duration_;
    return Insert(start, std::move(tween));
}

Sequence& Sequence::Join(TweenPtr tween) {
    float start = lastStart_;
    Insert(start, std::move(tween));
    return *this;
}

Sequence& Sequence::Insert(float at, TweenPtr tween) {
    Adopt(tween);
    // A delay of 0.5 and two loops of 1 s take 2.5 s; an endless tween is counted as one loop.
    float length = tween->delay_ + tween->Duration() * static_cast<float>(std::max(tween->loops_, 1));
    items_.push_back({at, std::move(tween), {}, false});
    lastStart_ = at;
    duration_ = std::max(duration_, at + length);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) { return InsertCallback(duration_, std::move(callback)); }

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    items_.push_back({at, nullptr, std::move(callback), false});
    duration_ = std::max(duration_, at);
    return *this;
}

bool Sequence::TargetsAlive() const { return Tween::TargetsAlive(); }

void Sequence::Goto(float position) {
    if (position < position_) {
        // A restarted loop plays its items again.
        for (auto& item : items_) {
            item.fired = false;
            if (item.tween) {
                item.tween->elapsed_ = 0;
                item.tween->delayElapsed_ = 0;
                item.tween->loopsPlayed_ = 0;
                // Finished items are marked killed and would be skipped below without this.
                // started_ is kept, so Startup does not run again and the first start values are
                // reused.
                item.tween->killed_ = false;
                item.tween->completed_ = false;
            }
        }
    }
    position_ = position;
    // Items run in time order; callbacks fire once their time has been reached. The order goes in
    // a list kept for this depth of nested sequences, sorted in place (stable, and at once for
    // items added in time order), so a frame of a running sequence makes no new list.
    static std::vector<std::vector<size_t>> orders;
    static size_t depth = 0;
    if (orders.size() <= depth) orders.resize(depth + 1);
    std::vector<size_t>& indices = orders[depth];
    // Restores the depth even when a callback throws, so later sequences find their own list.
    struct Depth {
        size_t& d;
        ~Depth() { --d; }
    } nested{++depth};
    indices.resize(items_.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        size_t j = i;
        // Strictly less keeps items with equal start in the order they were added. Starts of 0, 2
        // and 1 give the order 0, 2, 1.
        while (j > 0 && items_[i].start < items_[indices[j - 1]].start) {
            indices[j] = indices[j - 1];
            --j;
        }
        indices[j] = i;
    }
    const size_t count = indices.size();
    for (size_t k = 0; k < count; ++k) {
        // Looked up again for each item, because a nested sequence may have resized `orders` and
        // left the `indices` reference dangling.
        const size_t i = orders[nested.d - 1][k];
        auto& item = items_[i];
        if (position < item.start) continue;
        if (item.callback) {
            if (!item.fired) {
                item.fired = true;
                item.callback();
            }
            continue;
        }
        auto& t = *item.tween;
        if (t.killed_) continue;
        float local = position - item.start;
        float step = local - (t.delayElapsed_ + t.elapsed_);
        // An item standing exactly at its start has a step of 0 but still has to start; a negative
        // step leaves a started one alone.
        if (step > 0 || !t.started_) t.Advance(std::max(step, 0.0f));
    }
}

// ---- the manager ----

namespace {
struct ManagerState {
    std::vector<TweenPtr> tweens;
    bool hooked = false;
    // The running tweens as an update began, kept to be filled again the next frame.
    std::vector<TweenPtr> running;
    bool updating = false;
};
ManagerState& M() {
    static ManagerState state;
    return state;
}
} // namespace

void TweenManager::Add(const TweenPtr& tween) {
    auto& m = M();
    if (!m.hooked) {
        m.hooked = true;
        FrameLoop::Main().AddPersistent(FramePhase::Update, [] { TweenManager::Update(); });
        FrameLoop::Main().AddResetListener([] { M().tweens.clear(); });
    }
    m.tweens.push_back(tween);
}

void TweenManager::Update() {
    auto& m = M();
    // Tweens added or killed by the tweens' hooks meanwhile do not change this update's list.
    std::vector<TweenPtr> nested;
    // An update started from a tween's hook gets its own list, as reusing m.running would
    // overwrite the one being iterated.
    auto& running = m.updating ? nested : m.running;
    struct Scope {
        ManagerState& m;
        std::vector<TweenPtr>& running;
        bool was;
        ~Scope() {
            running.clear();
            m.updating = was;
        }
    } scope{m, running, m.updating};
    m.updating = true;
    running.assign(m.tweens.begin(), m.tweens.end());
    for (auto& t : running) {
        // A hook earlier in this pass may have killed the tween or put it in a sequence since the
        // list was copied.
        if (t->inSequence_ || !t->IsActive()) continue;
        t->Advance(t->IsIndependentUpdate() ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    std::erase_if(m.tweens, [](const TweenPtr& t) { return !t->IsActive() || t->inSequence_; });
}

void TweenManager::KillAll(bool complete) {
    auto running = M().tweens;
    for (auto& t : running) t->Kill(complete);
    M().tweens.clear();
}

int TweenManager::Kill(const GameObject& object, bool complete) {
    int count = 0;
    auto running = M().tweens;
    for (auto& t : running)
        if (t->hasLink_ && t->link_.Get() == &object && t->IsActive()) {
            t->Kill(complete);
            ++count;
        }
    return count;
}

int TweenManager::TotalPlayingTweens() {
    int count = 0;
    for (auto& t : M().tweens)
        if (t->IsPlaying() && !t->inSequence_) ++count;
    return count;
}

// ---- builders ----

namespace {
template <class T>
TweenPtr Make(GameObject& owner, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    // The get and set functions hold a raw pointer to the target, and the link is what stops the
    // tween from using it once the object is gone.
    t->SetLink(owner);
    TweenManager::Add(t);
    return t;
}
} // namespace

TweenPtr DOMove(Transform& target, Vector3 end, float duration) {
    Transform* t = &target;
    return Make<Vector3>(target.gameObject(), [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration);
}
TweenPtr DOLocalMove(Transform& target, Vector3 end, float duration) {
    Transform* t = &target;
    return Make<Vector3>(target.gameObject(), [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end,
                         duration);
}
TweenPtr DOScale(Transform& target, Vector3 end, float duration) {
    Transform* t = &target;
    return Make<Vector3>(target.gameObject(), [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end,
                         duration);
}
TweenPtr DOScale(Transform& target, float end, float duration) { return DOScale(target, Vector3{end, end, end}, duration); }
TweenPtr DORotate(Transform& target, Vector3 end, float duration) {
    Transform* t = &target;
    return Make<Vector3>(target.gameObject(), [t] { return t->eulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); }, end,
                         duration);
}
TweenPtr DOFade(ui::CanvasGroup& target, float end, float duration) {
    ui::CanvasGroup* g = &target;
    return Make<float>(target.gameObject(), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, end, duration);
}
TweenPtr DOFade(ui::Graphic& target, float end, float duration) {
    ui::Graphic* g = &target;
    return Make<float>(
        target.gameObject(), [g] { return g->color().a; },
        [g](float a) {
            // The colour is read afresh at each step, so changes others make to its red, green or
            // blue during the fade are kept.
            auto c = g->color();
            c.a = a;
            g->SetColor(c);
        },
        end, duration);
}

namespace {
// A damped oscillation around the start: `vibrato` swings that shrink to rest by the end.
class PunchTween : public Tween {
public:
    PunchTween(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration, int vibrato,
               float elasticity)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), punch_(punch),
          vibrato_(std::max(1, vibrato)), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
        SetEase(Ease::Linear);
    }

protected:
    void Startup() override { start_ = get_(); }
    void Goto(float position) override {
        float d = Duration();
        float t = d <= 0 ? 1.0f : std::clamp(position / d, 0.0f, 1.0f);
        // The last step writes the exact start value, so no rounding residue of the sine is left
        // on the target.
        if (t >= 1.0f) {
            set_(start_);
            return;
        }
        constexpr float pi = std::numbers::pi_v<float>;
        // `vibrato` counts half waves. With 2 of them and elasticity 0.5, t = 0.25 gives 1 * 0.75
        // = 0.75 of the punch, and t = 0.75 gives -0.5 * 0.25 = -0.125.
        float swing = std::sin(t * pi * static_cast<float>(vibrato_));
        float decay = 1.0f - t;
        // Elasticity 0 only overshoots forward; 1 swings as far back as forward.
        if (swing < 0) swing *= elasticity_;
        set_(start_ + punch_ * (swing * decay));
    }

private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    Vector3 punch_;
    Vector3 start_;
    int vibrato_;
    float elasticity_;
};
} // namespace

TweenPtr DOPunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &target;
    auto tween = std::make_shared<PunchTween>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch,
                                              duration, vibrato, elasticity);
    tween->SetLink(target.gameObject());
    TweenManager::Add(tween);
    return tween;
}

TweenPtr DOPunchPosition(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &target;
    auto tween = std::make_shared<PunchTween>([t] { return t->localPosition(); },
                                              [t](Vector3 v) { t->SetLocalPosition(v); }, punch, duration, vibrato, elasticity);
    tween->SetLink(target.gameObject());
    TweenManager::Add(tween);
    return tween;
}

SequencePtr DOSequence() {
    auto s = std::make_shared<Sequence>();
    // Registered while still empty, so its items should be added before the next update: a tween
    // of zero length with a positive loop count finishes at its first step. No link is set; the
    // caller adds one if needed.
    TweenManager::Add(s);
    return s;
}

} // namespace platform::tween
