// GameQueueActionServices: one queue of actions per location (screen id), run while that location's
// screen is the screen manager's current screen: one action at a time, skipping actions of another
// location and actions whose dependencies have not completed. A run is deferred to the frame's
// post-late-update step after the location becomes current or an insert finds no run under way;
// it runs again at once whenever an action completes. Queues and tracked ids live for the run.
// GameQueueActionContext: what screens call to build actions of the four kinds and queue them.
#pragma once

#include "platform/core/Subscription.h"
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/di/Deps.h"
#include "platform/di/Installer.h"
#include "ui/queue/GameQueueAction.h"
#include "ui/screenflow/ScreenHelper.h"

namespace ui {

class GameQueueActionServices {
public:
    using Inject = platform::di::Deps<IScreenManager>;
    explicit GameQueueActionServices(std::shared_ptr<IScreenManager> screenManager);
    ~GameQueueActionServices();
    GameQueueActionServices(const GameQueueActionServices&) = delete;
    GameQueueActionServices& operator=(const GameQueueActionServices&) = delete;

    // The most recently created services.
    static GameQueueActionServices* Instance();

    // At `index` when 0 <= index < the queue's length, else at the end. An action whose id is
    // already queued replaces that one (at its place, or at `index` when one is given) and the
    // insert reports false.
    bool Insert(const std::string& location, std::shared_ptr<IGameQueueAction> action, int index = -1);
    bool Append(std::shared_ptr<IGameQueueAction> action);
    bool Append(const std::string& location, std::shared_ptr<IGameQueueAction> action);
    // False, and nothing changed, for an action not queued and for the head of its queue.
    bool Remove(const std::shared_ptr<IGameQueueAction>& action);
    void UpdateIndexInQueue(const std::shared_ptr<IGameQueueAction>& action, int index);

    // Read access for diagnostics and tests.
    const std::string& CurrentLocation() const { return curLocation; }
    bool IsDequeuing() const { return isDequeuing; }
    std::vector<std::string> QueuedIds(const std::string& location) const;
    bool IsTracked(const std::string& actionId) const { return trackUnCompleteActions.count(actionId) > 0; }

private:
    using Queue = std::vector<std::shared_ptr<IGameQueueAction>>;

    void OnStartAtLocation(const std::shared_ptr<IScreenPresenter>& screen);
    platform::Task<> DequeueAtPostLateUpdate(std::string location);
    void Dequeue(const std::string& location);
    bool CanRun(const IGameQueueAction& action) const;
    static int FindIndex(const Queue& queue, const std::string& actionId);
    void RemoveFromQueue(const std::string& location, const std::shared_ptr<IGameQueueAction>& action);

    std::map<std::string, Queue> queueActions;
    std::set<std::string> trackUnCompleteActions;
    std::string curLocation;
    bool isDequeuing = false;
    std::shared_ptr<IScreenManager> screenManager;
    platform::Subscription screenSubscription_;
    // Deferred runs check it, so none reaches services that are gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class GameQueueActionContext {
public:
    using Inject = platform::di::Deps<GameQueueActionServices, IScreenManager>;
    GameQueueActionContext(std::shared_ptr<GameQueueActionServices> gameQueueActionServices,
                           std::shared_ptr<IScreenManager> screenManager)
        : services_(std::move(gameQueueActionServices)), screenManager_(std::move(screenManager)) {}

    // `action` runs with the queued action when it starts; with `autoHandleComplete` the action
    // then completes at once, otherwise its owner calls Complete().
    std::shared_ptr<IGameQueueAction> AddCommonActionToQueueAction(
        std::function<void(const std::shared_ptr<IGameQueueAction>&)> action, std::string actionId, std::string location,
        bool autoHandleComplete = true);

    // Opens the screen when the action starts and completes once it is no longer open. The id
    // defaults to "ShowScreen_" + the presenter's class name, the location to the current screen's id.
    template <class TPresenter>
    std::shared_ptr<IGameQueueAction> AddScreenToQueueAction(std::string actionId = "", std::string location = "") {
        return Queue(std::make_shared<ShowPopupQueueAction<TPresenter>>(screenManager_, IdOr<TPresenter>(std::move(actionId)),
                                                                        LocationOr(std::move(location))));
    }
    template <class TPresenter, class TLocationView>
    std::shared_ptr<IGameQueueAction> AddScreenToQueueAction(std::string actionId = "") {
        return AddScreenToQueueAction<TPresenter>(std::move(actionId), ScreenHelper::GetScreenId<TLocationView>());
    }
    template <class TPresenter, class TModel>
    std::shared_ptr<IGameQueueAction> AddScreenToQueueAction(std::shared_ptr<TModel> model, std::string actionId = "",
                                                             std::string location = "") {
        auto queued = std::make_shared<ShowPopupQueueAction<TPresenter, TModel>>(
            screenManager_, IdOr<TPresenter>(std::move(actionId)), LocationOr(std::move(location)));
        queued->SetState(std::move(model));
        return Queue(std::move(queued));
    }
    template <class TPresenter, class TModel, class TLocationView>
    std::shared_ptr<IGameQueueAction> AddScreenToQueueAction(std::shared_ptr<TModel> model, std::string actionId = "") {
        return AddScreenToQueueAction<TPresenter, TModel>(std::move(model), std::move(actionId),
                                                          ScreenHelper::GetScreenId<TLocationView>());
    }
    std::shared_ptr<IGameQueueAction> AddTimelineToQueueAction(platform::Ref<platform::timeline::PlayableDirector> timeline,
                                                                std::string actionId, std::string location);
    std::shared_ptr<IGameQueueAction> AddTweenToQueueAction(platform::tween::TweenPtr tween, std::string actionId,
                                                             std::string location);

    std::shared_ptr<IGameQueueAction> SetPriority(std::shared_ptr<IGameQueueAction> action, int priority);

private:
    template <class TPresenter>
    static std::string IdOr(std::string actionId) {
        if (!actionId.empty()) return actionId;
        return "ShowScreen_" + platform::ShortTypeName(platform::QualifiedTypeName<TPresenter>());
    }
    // With no current screen, the empty location.
    std::string LocationOr(std::string location) const;
    std::shared_ptr<IGameQueueAction> Queue(std::shared_ptr<IGameQueueAction> action);

    std::shared_ptr<GameQueueActionServices> services_;
    std::shared_ptr<IScreenManager> screenManager_;
};

// Ids and locations the kit names; nothing reads them.
struct GameQueueActionParam {
    static constexpr const char* ShowDailyReward = "ShowDailyReward";
    static constexpr const char* ShowRateUs = "ShowRateUs";
    static constexpr const char* ShowStarterPack = "ShowStarterPack";
    static constexpr const char* ShowNoAds = "ShowNoAds";
    static constexpr const char* ShowEvent = "ShowEvent";
    static constexpr const char* ShowNotice = "ShowNotice";
    static constexpr const char* ShowTutorial = "ShowTutorial";
    static constexpr const char* HomeLocation = "HomeLocation";
    static constexpr const char* GameplayLocation = "GameplayLocation";
};

// Binds the services and the context, each to itself, made on first use.
class GameQueueActionInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace ui
