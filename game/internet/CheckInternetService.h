// The no-internet watchdog of the main scene: every 3 seconds of real time it asks whether the
// network can be reached. While it cannot, the no-internet popup is on screen and game time stands
// still (time scale 0); once it can, the popup closes and game time runs again (time scale 1).
// A popup closed by other code while the network is still down is opened again at the next check,
// and a watchdog that goes away while it holds game time gives it back, so the game never stays
// stopped with no popup to say why. Main thread only.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "game/internet/CheckInternetPresenter.h"
#include "platform/anim/tween/Tween.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "ui/screenflow/IScreenManager.h"

namespace game {

class CheckInternetService : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    static constexpr float CheckIntervalSeconds = 3.0f;

    using Inject = platform::di::Deps<ui::IScreenManager>;
    explicit CheckInternetService(std::shared_ptr<ui::IScreenManager> screenManager);
    ~CheckInternetService() override;
    CheckInternetService(const CheckInternetService&) = delete;
    CheckInternetService& operator=(const CheckInternetService&) = delete;

    // Starts the repeating check; the first one runs 3 s from now.
    void Initialize() override;
    // Stops the checks; game time held by this watchdog runs again.
    void Dispose() override;

    // The watchdog has the popup open and game time stopped.
    bool IsHoldingGameTime() const { return checkOpenConnection; }

private:
    void Check();
    platform::Task<> OpenPopup(platform::CancellationToken alive);

    std::shared_ptr<ui::IScreenManager> screenManager;
    bool checkOpenConnection = false;
    platform::tween::SequencePtr checkSequence;
    std::shared_ptr<CheckInternetPresenter> presenter;
    // An opening is under way: a check meanwhile does not start a second one.
    bool opening_ = false;
    platform::CancellationTokenSource alive_;

    BOOST_DESCRIBE_CLASS(CheckInternetService, (platform::di::IInitializable, platform::di::IDisposable), (), (),
                         (checkOpenConnection))
};

} // namespace game
