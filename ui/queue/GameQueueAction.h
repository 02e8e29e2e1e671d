// Queue actions: one piece of UI work (a callback, a popup until it closes, a timeline, a tween)
// that waits in the queue of a location (a screen id) and runs only while that screen is current,
// one at a time, after the actions it depends on and after its delay.
//   created -> queued -> executing (Execute; still queued during the delay) -> started (Action:
//   OnStart, taken off the queue) -> completed (Complete: OnComplete, then Dispose: handlers
//   dropped, back to its pool when it came from one). Completing twice finds no handlers.
#pragma once

#include "platform/core/Subscription.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/anim/tween/Tween.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/Event.h"
#include "platform/reactive/Disposable.h"
#include "ui/common/SelfPassingPool.h"
#include "ui/screenflow/IScreenManager.h"

namespace ui {

class IGameQueueAction : public platform::IDisposable {
public:
    using Handler = std::function<void(const std::shared_ptr<IGameQueueAction>&)>;

    virtual const std::string& actionId() const = 0;
    virtual const std::vector<std::string>& dependActions() const = 0;
    virtual const std::string& location() const = 0;
    virtual const std::shared_ptr<void>& state() const = 0;
    virtual float delay() const = 0;
    virtual bool isExecuting() const = 0;
    virtual int AddOnExecute(Handler handler) = 0;
    virtual void RemoveOnExecute(int token) = 0;
    virtual int AddOnStart(Handler handler) = 0;
    virtual void RemoveOnStart(int token) = 0;
    virtual int AddOnComplete(Handler handler) = 0;
    virtual void RemoveOnComplete(int token) = 0;
    virtual void Execute() = 0;
    virtual void Complete() = 0;
    virtual IGameQueueAction& SetState(std::shared_ptr<void> state) = 0;
    virtual IGameQueueAction& SetDelay(float time) = 0;
    virtual IGameQueueAction& SetDependActions(std::vector<std::string> dependActions) = 0;
};

class BaseQueueAction : public IGameQueueAction, public std::enable_shared_from_this<BaseQueueAction> {
public:
    using Pool = SelfPassingPool<BaseQueueAction, BaseQueueAction, std::string, std::string>;

    BaseQueueAction(std::string actionId, std::string location);
    ~BaseQueueAction() override;

    const std::string& actionId() const override { return actionId_; }
    const std::vector<std::string>& dependActions() const override { return dependActions_; }
    const std::string& location() const override { return location_; }
    const std::shared_ptr<void>& state() const override { return state_; }
    float delay() const override { return delay_; }
    bool isExecuting() const override { return isExecuting_; }
    int AddOnExecute(Handler handler) override { return OnExecute.Add(std::move(handler)); }
    void RemoveOnExecute(int token) override { OnExecute.Remove(token); }
    int AddOnStart(Handler handler) override { return OnStart.Add(std::move(handler)); }
    void RemoveOnStart(int token) override { OnStart.Remove(token); }
    int AddOnComplete(Handler handler) override { return OnComplete.Add(std::move(handler)); }
    void RemoveOnComplete(int token) override { OnComplete.Remove(token); }

    void Execute() override;
    // The action's own work; the base raises OnStart.
    virtual void Action();
    void Complete() override;
    void Dispose() override;

    IGameQueueAction& SetState(std::shared_ptr<void> state) override;
    IGameQueueAction& SetDelay(float time) override;
    IGameQueueAction& SetDependActions(std::vector<std::string> dependActions) override;

    void OnSpawned(IDespawner<BaseQueueAction>* pool, std::string actionId, std::string location);
    void OnDespawned();

protected:
    std::shared_ptr<IGameQueueAction> Self() { return shared_from_this(); }
    void RaiseStart() { OnStart.Invoke(Self()); }

private:
    std::string actionId_;
    std::vector<std::string> dependActions_;
    std::string location_;
    std::shared_ptr<void> state_;
    float delay_ = -1;
    bool isExecuting_ = false;
    platform::Event<const std::shared_ptr<IGameQueueAction>&> OnExecute, OnStart, OnComplete;
    IDespawner<BaseQueueAction>* pool_ = nullptr;
    platform::Subscription delayTimer_;
};

// Plays a timeline when it starts; completes when the timeline stops.
class PlayTimelineQueueAction : public BaseQueueAction {
public:
    PlayTimelineQueueAction(platform::Ref<platform::timeline::PlayableDirector> timeline, std::string actionId,
                            std::string location);
    void Execute() override;
    void Action() override;
    void Dispose() override;

private:
    platform::Ref<platform::timeline::PlayableDirector> timeline_;
    int stoppedToken_ = 0;
};

// Plays a tween (paused until then) when it starts; completes when the tween completes or is killed.
class PlayTweenQueueAction : public BaseQueueAction {
public:
    PlayTweenQueueAction(platform::tween::TweenPtr tween, std::string actionId, std::string location);
    void Execute() override;
    void Action() override;

private:
    platform::tween::TweenPtr tween_;
};

namespace detail {
// Opens a screen, waits (checking each frame) until it is no longer open, then completes. A screen
// the manager cannot make completes the action at once, so its queue goes on.
platform::Task<> RunUntilClosed(std::shared_ptr<BaseQueueAction> action,
                                platform::Task<std::shared_ptr<IScreenPresenter>> open);
} // namespace detail

template <class T, class TModel = void>
class ShowPopupQueueAction : public BaseQueueAction {
public:
    ShowPopupQueueAction(std::shared_ptr<IScreenManager> screenManager, std::string actionId, std::string location)
        : BaseQueueAction(std::move(actionId), std::move(location)), screenManager_(std::move(screenManager)) {}

    void Action() override {
        RaiseStart();
        detail::RunUntilClosed(std::static_pointer_cast<BaseQueueAction>(shared_from_this()), Open()).Forget();
    }

private:
    platform::Task<std::shared_ptr<IScreenPresenter>> Open() {
        if constexpr (std::is_void_v<TModel>) {
            std::shared_ptr<T> presenter = co_await screenManager_->template OpenScreen<T>();
            co_return presenter;
        } else {
            auto model = std::static_pointer_cast<TModel>(state());
            std::shared_ptr<T> presenter = co_await screenManager_->template OpenScreen<T, TModel>(std::move(model));
            co_return presenter;
        }
    }

    std::shared_ptr<IScreenManager> screenManager_;
};

} // namespace ui
