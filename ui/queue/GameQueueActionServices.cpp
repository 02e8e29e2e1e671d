/*
 * Keeps one queue of actions per location and runs those of the current screen. A screen change,
 * or an append while nothing is being dequeued, schedules a Dequeue late in the frame, which
 * executes the first action that may run. Starting takes the action off its queue, and completing
 * it triggers the next Dequeue. Ids stay in trackUnCompleteActions from append to completion,
 * which is how dependencies are judged across locations. The context class below wraps callbacks,
 * timelines and tweens as actions and appends them.
 */
#include "ui/queue/GameQueueActionServices.h"

#include <algorithm>

namespace ui {
namespace {
GameQueueActionServices* instance = nullptr;
}

GameQueueActionServices::GameQueueActionServices(std::shared_ptr<IScreenManager> screenManagerParam)
    : screenManager(std::move(screenManagerParam)) {
    instance = this;
    screenSubscription_ = screenManager->CurrentActiveScreen().Subscribe(
        [this](const std::shared_ptr<IScreenPresenter>& screen) { OnStartAtLocation(screen); });
}

GameQueueActionServices::~GameQueueActionServices() {
    *alive_ = false;
    if (screenSubscription_) screenSubscription_.End();
    // Destroying an older service must not clear the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

GameQueueActionServices* GameQueueActionServices::Instance() { return instance; }

// A null screen gives the empty location. The flag is reset first, so what was under way on the
// previous screen does not block this one.
void GameQueueActionServices::OnStartAtLocation(const std::shared_ptr<IScreenPresenter>& screen) {
    curLocation = screen ? screen->ScreenId() : std::string();
    isDequeuing = false;
    auto it = queueActions.find(curLocation);
    if (it == queueActions.end() || it->second.empty()) return;
    isDequeuing = true;
    // Waiting for the late phase lets actions appended earlier in the frame take part in the
    // choice.
    DequeueAtPostLateUpdate(curLocation).Forget();
}

platform::Task<> GameQueueActionServices::DequeueAtPostLateUpdate(std::string location) {
    // The service may be destroyed during the wait. The copied flag outlives it and is read before
    // any member is touched.
    auto alive = alive_;
    co_await platform::Yield(platform::FramePhase::PostLateUpdate);
    if (*alive) Dequeue(location);
}

int GameQueueActionServices::FindIndex(const Queue& queue, const std::string& actionId) {
    for (size_t i = 0; i < queue.size(); ++i)
        if (queue[i]->actionId() == actionId) return static_cast<int>(i);
    return -1;
}

// A dependency blocks only while its id is tracked. If B depends on A, B waits from A's append
// until A completes; an id that was never appended does not block.
bool GameQueueActionServices::CanRun(const IGameQueueAction& action) const {
    if (action.location() != curLocation) return false;
    return std::none_of(action.dependActions().begin(), action.dependActions().end(),
                        [this](const std::string& id) { return trackUnCompleteActions.count(id) > 0; });
}

void GameQueueActionServices::Dequeue(const std::string& location) {
    auto it = queueActions.find(location);
    if (it == queueActions.end() || it->second.empty()) {
        isDequeuing = false;
        return;
    }
    // Execute can start and even complete an action before it returns, which edits the queue and
    // re-enters Dequeue, so the loop walks a copy.
    Queue snapshot = it->second;
    for (auto& action : snapshot) {
        // An executing action that is still queued is waiting out its delay, and nothing may
        // overtake it.
        if (action->isExecuting()) break;
        // Blocked actions are passed over, not waited for. With A blocked and B free in the queue
        // [A, B], B executes and A keeps its place.
        if (!CanRun(*action)) continue;
        auto alive = alive_;
        action->AddOnComplete([this, alive, location](const std::shared_ptr<IGameQueueAction>& done) {
            if (!*alive) return;
            // Erased before the Dequeue below, so actions that depend on this one can run now.
            trackUnCompleteActions.erase(done->actionId());
            // Needed besides the start handler, because an action can complete inside an earlier
            // start handler, before that one has removed it.
            RemoveFromQueue(location, done);
            Dequeue(location);
        });
        action->AddOnStart([this, alive, location](const std::shared_ptr<IGameQueueAction>& started) {
            if (*alive) RemoveFromQueue(location, started);
        });
        action->Execute();
        break;
    }
}

// Matches the object and not the id, so a replacement queued under the same id stays.
void GameQueueActionServices::RemoveFromQueue(const std::string& location, const std::shared_ptr<IGameQueueAction>& action) {
    auto it = queueActions.find(location);
    if (it == queueActions.end()) return;
    auto& queue = it->second;
    auto found = std::find(queue.begin(), queue.end(), action);
    if (found != queue.end()) queue.erase(found);
}

// Returns true for a new id and false when a queued action with the same id was replaced. A
// negative or too large index appends. Inserting a new C at 0 into [A, B, C] erases the old C and
// gives [C, A, B]; with index -1 the new C takes the old place.
bool GameQueueActionServices::Insert(const std::string& location, std::shared_ptr<IGameQueueAction> action, int index) {
    auto placeAt = [](Queue& queue, std::shared_ptr<IGameQueueAction> item, int at) {
        if (at >= 0 && at < static_cast<int>(queue.size())) queue.insert(queue.begin() + at, std::move(item));
        else queue.push_back(std::move(item));
    };
    auto it = queueActions.find(location);
    if (it != queueActions.end()) {
        auto& queue = it->second;
        int p = FindIndex(queue, action->actionId());
        if (p >= 0) {
            if (index < 0 || index == p) {
                queue[static_cast<size_t>(p)] = std::move(action);
            } else {
                queue.erase(queue.begin() + p);
                placeAt(queue, std::move(action), index);
            }
            return false;
        }
        // Passed as a copy because the action is still needed below for its id.
        placeAt(queue, action, index);
    } else {
        queueActions.emplace(location, Queue{action});
    }
    trackUnCompleteActions.insert(action->actionId());
    if (location == curLocation && !isDequeuing) OnStartAtLocation(screenManager->CurrentActiveScreen().Value());
    return true;
}

bool GameQueueActionServices::Append(std::shared_ptr<IGameQueueAction> action) {
    // Copied first: argument evaluation order is unspecified, so reading the location in the same
    // call could meet an action already moved from.
    std::string location = action->location();
    return Insert(location, std::move(action), -1);
}

// CanRun compares the action's own location, so it has to match this one for the action to run.
bool GameQueueActionServices::Append(const std::string& location, std::shared_ptr<IGameQueueAction> action) {
    return Insert(location, std::move(action), -1);
}

bool GameQueueActionServices::Remove(const std::shared_ptr<IGameQueueAction>& action) {
    auto it = queueActions.find(action->location());
    if (it == queueActions.end()) return false;
    int p = FindIndex(it->second, action->actionId());
    if (p <= 0) return false;
    it->second.erase(it->second.begin() + p);
    return true;
}

// The index counts positions after the removal: moving D to 1 in [A, B, C, D] gives [A, D, B, C].
// The iterator stays valid because Remove erases from the vector and keeps the map entry.
void GameQueueActionServices::UpdateIndexInQueue(const std::shared_ptr<IGameQueueAction>& action, int index) {
    auto it = queueActions.find(action->location());
    if (it == queueActions.end() || !Remove(action)) return;
    auto& queue = it->second;
    if (index >= 0 && index < static_cast<int>(queue.size())) queue.insert(queue.begin() + index, action);
    else queue.push_back(action);
}

std::vector<std::string> GameQueueActionServices::QueuedIds(const std::string& location) const {
    std::vector<std::string> out;
    auto it = queueActions.find(location);
    if (it != queueActions.end())
        for (auto& a : it->second) out.push_back(a->actionId());
    return out;
}

std::string GameQueueActionContext::LocationOr(std::string location) const {
    if (!location.empty()) return location;
    const auto& current = screenManager_->CurrentActiveScreen().Value();
    return current ? current->ScreenId() : std::string();
}

// Gives the action back so that the caller can go on configuring it.
std::shared_ptr<IGameQueueAction> GameQueueActionContext::Queue(std::shared_ptr<IGameQueueAction> action) {
    services_->Append(action);
    return action;
}

// With autoHandleComplete the action completes as soon as the callback returns. Otherwise the
// caller must call Complete, or actions depending on it stay blocked.
std::shared_ptr<IGameQueueAction> GameQueueActionContext::AddCommonActionToQueueAction(
    std::function<void(const std::shared_ptr<IGameQueueAction>&)> action, std::string actionId, std::string location,
    bool autoHandleComplete) {
    auto queued = std::make_shared<BaseQueueAction>(std::move(actionId), std::move(location));
    queued->AddOnStart([action = std::move(action), autoHandleComplete](const std::shared_ptr<IGameQueueAction>& started) {
        if (action) action(started);
        if (autoHandleComplete) started->Complete();
    });
    return Queue(std::move(queued));
}

std::shared_ptr<IGameQueueAction> GameQueueActionContext::AddTimelineToQueueAction(
    platform::Ref<platform::timeline::PlayableDirector> timeline, std::string actionId, std::string location) {
    return Queue(std::make_shared<PlayTimelineQueueAction>(std::move(timeline), std::move(actionId), std::move(location)));
}

std::shared_ptr<IGameQueueAction> GameQueueActionContext::AddTweenToQueueAction(platform::tween::TweenPtr tween,
                                                                                 std::string actionId, std::string location) {
    return Queue(std::make_shared<PlayTweenQueueAction>(std::move(tween), std::move(actionId), std::move(location)));
}

// The priority is a queue index, so smaller numbers run earlier.
std::shared_ptr<IGameQueueAction> GameQueueActionContext::SetPriority(std::shared_ptr<IGameQueueAction> action, int priority) {
    services_->UpdateIndexInQueue(action, priority);
    return action;
}

void GameQueueActionInstaller::InstallBindings() {
    Container().Bind<GameQueueActionServices>().AsCached();
    Container().Bind<GameQueueActionContext>().AsCached();
}

} // namespace ui
