/*
 * A repeating timer compares the network state with the popup: offline it opens the popup and
 * stops game time, online it closes the popup and lets time run. checkOpenConnection remembers
 * that time was stopped here, and opening_ covers the span in which the popup is still being
 * opened.
 */
#include "game/internet/CheckInternetService.h"

#include "platform/core/Time.h"
#include "platform/engine/Application.h"

namespace game {

namespace {
bool NetworkReachable() {
    return platform::Application::internetReachability() != platform::NetworkReachability::NotReachable;
}
} // namespace

CheckInternetService::CheckInternetService(std::shared_ptr<ui::IScreenManager> screenManager_)
    : screenManager(std::move(screenManager_)) {}

CheckInternetService::~CheckInternetService() {
    alive_.Cancel();
    if (checkSequence) checkSequence->Kill();
}

void CheckInternetService::Initialize() {
    if (checkSequence) return;
    checkSequence = platform::tween::DOSequence();
    checkSequence->AppendInterval(CheckIntervalSeconds);
    checkSequence->AppendCallback([this] { Check(); });
    checkSequence->SetLoops(-1, platform::tween::LoopType::Restart);
    // Makes the timer ignore the time scale; otherwise it would stand still at scale 0 and never
    // notice the network's return.
    checkSequence->SetUpdate(true);
}

void CheckInternetService::Dispose() {
    // Cancelled first, so an opening that finishes later does not stop time again.
    alive_.Cancel();
    if (checkSequence) {
        checkSequence->Kill();
        checkSequence.reset();
    }
    if (checkOpenConnection) {
        checkOpenConnection = false;
        platform::Time::SetTimeScale(1);
    }
}

void CheckInternetService::Check() {
    bool reachable = NetworkReachable();
    // The popup may have been closed by other code while the network stayed down.
    bool popupShown = presenter && presenter->ScreenStatus() == ui::ScreenStatus::Opened;
    if (!reachable && (!checkOpenConnection || !popupShown)) {
        // An opening may outlast the check interval; the flag prevents a second popup.
        if (!opening_) OpenPopup(alive_.Token()).Forget();
    } else if (reachable && presenter) {
        presenter->CloseView();
        checkOpenConnection = false;
        platform::Time::SetTimeScale(1);
    }
}

platform::Task<> CheckInternetService::OpenPopup(platform::CancellationToken alive) {
    opening_ = true;
    std::shared_ptr<CheckInternetPresenter> opened;
    try {
        opened = co_await screenManager->OpenScreen<CheckInternetPresenter>();
    } catch (...) {
        // A failed opening is tried again at the next check.
        if (!alive.IsCancellationRequested()) opening_ = false;
        throw;
    }
    // The service may be gone after the wait, so the token, a copy held by the coroutine, is
    // tested before a member is touched.
    if (alive.IsCancellationRequested()) co_return;
    opening_ = false;
    if (!opened) co_return;
    presenter = std::move(opened);
    checkOpenConnection = true;
    platform::Time::SetTimeScale(0);
}

} // namespace game
