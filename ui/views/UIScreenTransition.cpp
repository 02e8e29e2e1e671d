/*
 * Plays a view's timelines and hands the caller a task that ends when the timeline stops. PlayAnim
 * creates the task, turns input off, starts the timeline and sets a watch; the director's stopped
 * event then leads to OnAnimComplete, which ends the task and turns input on. The watch and
 * OnDestroy do the same when that event has not come.
 */
#include "ui/views/UIScreenTransition.h"

#include "platform/async/Awaitables.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"

namespace ui {

using platform::timeline::PlayableDirector;

// Tokens, task and play count stay at their defaults, so the copy adds its own listeners in Awake.
UIScreenTransition::UIScreenTransition(const UIScreenTransition& other)
    : Cloneable<UIScreenTransition>(other), introAnimation(other.introAnimation), outroAnimation(other.outroAnimation),
      lockInput(other.lockInput), TimelineUpdateMode(other.TimelineUpdateMode) {}

void UIScreenTransition::Awake() {
    eventSystem = platform::ui::EventSystem::current();
    auto setUp = [this](platform::Ref<PlayableDirector>& player, int& token, const std::string& warning) {
        if (player) player->timeUpdateMode = TimelineUpdateMode;
        // A director without an asset gets no listener; PlayAnim makes the same test and returns a
        // finished task, so nobody waits for a stop that cannot come.
        if (player && player->playableAsset()) {
            player->playOnAwake = false;
            platform::Ref<UIScreenTransition> self(this);
            token = player->stopped.Add([self](PlayableDirector& stopped) {
                if (self) self->OnAnimComplete(stopped);
            });
        } else {
            platform::Console::Warning(warning);
        }
    };
    setUp(introAnimation, introToken_, "Intro Animation for " + name() + " is not available");
    setUp(outroAnimation, outroToken_, "Outro animation for " + name() + " is not available");
}

void UIScreenTransition::OnDestroy() {
    if (introAnimation && introToken_) introAnimation->stopped.Remove(introToken_);
    if (outroAnimation && outroToken_) outroAnimation->stopped.Remove(outroToken_);
    introToken_ = outroToken_ = 0;
    // A view destroyed mid-transition gives input back.
    if (animationTask && !animationTask->GetTask().IsCompleted()) {
        animationTask->TrySetResult();
        SetLookInput(true);
    }
}

platform::Task<> UIScreenTransition::PlayAnim(platform::Ref<PlayableDirector> timeline) {
    if (!timeline || !timeline->playableAsset()) return platform::CompletedTask();
    if (animationTask && !animationTask->GetTask().IsCompleted()) return platform::CompletedTask();
    // The task must exist before Play, since OnAnimComplete has nothing to complete without it.
    animationTask.emplace();
    auto task = animationTask->GetTask();
    SetLookInput(false);
    timeline->SetTime(0);
    timeline->Play();
    Watch(timeline, timeline->duration() + StopGraceSeconds);
    return task;
}

void UIScreenTransition::Watch(platform::Ref<PlayableDirector> timeline, double seconds) {
    int play = ++playCount_;
    platform::Ref<UIScreenTransition> self(this);
    // The delay runs on the timeline's kind of clock: with GameTime, slowed game time stretches
    // both, so the watch does not cut the timeline short.
    auto type = TimelineUpdateMode == platform::timeline::DirectorUpdateMode::GameTime ? platform::DelayType::DeltaTime
                                                                                        : platform::DelayType::UnscaledDeltaTime;
    // All values are passed as parameters because the coroutine frame keeps those, while the
    // lambda object itself is gone after this statement.
    [](platform::Ref<UIScreenTransition> self, platform::Ref<PlayableDirector> timeline, double seconds,
       platform::DelayType type, int play) -> platform::Task<> {
        co_await platform::Delay(seconds, type);
        if (!self || self->playCount_ != play) co_return;
        if (!self->animationTask || self->animationTask->GetTask().IsCompleted()) co_return;
        platform::Console::Warning("Transition of " + self->name() + " did not stop in time; stopping it");
        if (timeline) timeline->Stop();
        // Stop may already have completed the task through OnAnimComplete, so the component and
        // the task are tested again.
        if (self && self->animationTask && !self->animationTask->GetTask().IsCompleted()) {
            self->animationTask->TrySetResult();
            self->SetLookInput(true);
        }
    }(self, std::move(timeline), seconds, type, play)
        .Forget();
}

void UIScreenTransition::SetLookInput(bool value) {
    if (lockInput && eventSystem) eventSystem->SetEnabled(value);
}

void UIScreenTransition::OnAnimComplete(PlayableDirector&) {
    if (animationTask) animationTask->TrySetResult();
    SetLookInput(true);
}

} // namespace ui
