/*
 * Runs queue actions through execution, an optional delay, start, completion and disposal. Execute
 * either calls Action at once or arms a timer that does; the timeline, tween and popup variants
 * hook the end of their work to Complete. Complete tells its listeners first and disposes
 * afterwards, because disposal drops the handlers and may return the action to its pool.
 */
#include "ui/queue/GameQueueAction.h"

#include "platform/reactive/Observable.h"

namespace ui {

BaseQueueAction::BaseQueueAction(std::string actionId, std::string location)
    : actionId_(std::move(actionId)), location_(std::move(location)) {}

BaseQueueAction::~BaseQueueAction() {
    // The timer callback holds a raw this, so it must not outlive the action.
    if (delayTimer_) delayTimer_.End();
}

void BaseQueueAction::Execute() {
    // Holds a reference in case a handler drops the last other one.
    auto keep = Self();
    OnExecute.Invoke(keep);
    isExecuting_ = true;
    // The default of -1 and a delay of 0 both start the action at once.
    if (delay_ > 0) {
        // Game time: the wait stops while the time scale is 0.
        delayTimer_ = platform::Observable::Timer(delay_).Subscribe([this](const int64_t&) {
            auto self = Self();
            delayTimer_.End();
            Action();
        });
        return;
    }
    Action();
}

void BaseQueueAction::Action() { RaiseStart(); }

void BaseQueueAction::Complete() {
    auto keep = Self();
    OnComplete.Invoke(keep);
    Dispose();
}

void BaseQueueAction::Dispose() {
    isExecuting_ = false;
    OnExecute.Clear();
    OnStart.Clear();
    OnComplete.Clear();
    if (delayTimer_) {
        // Moved out first, so delayTimer_ is already empty while the timer ends.
        auto timer = std::move(delayTimer_);
        timer.End();
    }
    if (pool_) {
        auto self = shared_from_this();
        pool_->DespawnItem(self);
    }
}

IGameQueueAction& BaseQueueAction::SetState(std::shared_ptr<void> state) {
    state_ = std::move(state);
    return *this;
}
IGameQueueAction& BaseQueueAction::SetDelay(float time) {
    delay_ = time;
    return *this;
}
IGameQueueAction& BaseQueueAction::SetDependActions(std::vector<std::string> dependActions) {
    dependActions_ = std::move(dependActions);
    return *this;
}

// Clears what the previous use left behind; the handlers were already dropped by Dispose.
void BaseQueueAction::OnSpawned(IDespawner<BaseQueueAction>* pool, std::string actionId, std::string location) {
    actionId_ = std::move(actionId);
    location_ = std::move(location);
    dependActions_.clear();
    state_.reset();
    delay_ = -1;
    isExecuting_ = false;
    pool_ = pool;
}

void BaseQueueAction::OnDespawned() { pool_ = nullptr; }

PlayTimelineQueueAction::PlayTimelineQueueAction(platform::Ref<platform::timeline::PlayableDirector> timeline,
                                                 std::string actionId, std::string location)
    : BaseQueueAction(std::move(actionId), std::move(location)), timeline_(std::move(timeline)) {}

// Subscribes before the base call, which without a delay plays the timeline straight away. The
// weak pointer keeps the timeline from owning the action.
void PlayTimelineQueueAction::Execute() {
    if (timeline_) {
        std::weak_ptr<BaseQueueAction> weak = shared_from_this();
        stoppedToken_ = timeline_->stopped.Add([weak](platform::timeline::PlayableDirector&) {
            if (auto self = weak.lock()) self->Complete();
        });
    }
    BaseQueueAction::Execute();
}

void PlayTimelineQueueAction::Action() {
    RaiseStart();
    if (timeline_) timeline_->Play();
}

void PlayTimelineQueueAction::Dispose() {
    BaseQueueAction::Dispose();
    if (timeline_ && stoppedToken_) timeline_->stopped.Remove(stoppedToken_);
    stoppedToken_ = 0;
}

PlayTweenQueueAction::PlayTweenQueueAction(platform::tween::TweenPtr tween, std::string actionId, std::string location)
    : BaseQueueAction(std::move(actionId), std::move(location)), tween_(std::move(tween)) {
    // Keeps the tween from running while the action is still queued.
    if (tween_) tween_->Pause();
}

void PlayTweenQueueAction::Execute() {
    if (tween_) {
        std::weak_ptr<BaseQueueAction> weak = shared_from_this();
        auto complete = [weak] {
            if (auto self = weak.lock()) self->Complete();
        };
        tween_->OnComplete(complete);
        // A killed tween must complete the action too, or the queue would keep waiting for it.
        tween_->OnKill(complete);
    }
    BaseQueueAction::Execute();
}

void PlayTweenQueueAction::Action() {
    RaiseStart();
    if (tween_) tween_->Play();
}

namespace detail {

// A failed opening is logged and leaves presenter null, so Complete is still reached.
platform::Task<> RunUntilClosed(std::shared_ptr<BaseQueueAction> action,
                                platform::Task<std::shared_ptr<IScreenPresenter>> open) {
    std::shared_ptr<IScreenPresenter> presenter;
    try {
        presenter = co_await open;
    } catch (const std::exception& e) {
        platform::Console::Exception(e);
    }
    if (presenter) {
        auto* p = presenter.get();
        // Closing, hiding and destroying all end the wait. The raw pointer is backed by presenter
        // in this coroutine.
        auto closed = [p] { return p->ScreenStatus() != ScreenStatus::Opened; };
        co_await platform::WaitUntil(closed);
    }
    action->Complete();
}

} // namespace detail

} // namespace ui
