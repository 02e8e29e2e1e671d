/*
 * Matches each shown screen against the injected hooks by class name and runs those that fit.
 */
#include "features/services/FeatureScreenShowServices.h"

#include "ui/presenters/RuntimeName.h"
#include "ui/presenters/ScreenContracts.h"

namespace features {

FeatureScreenShowServices::FeatureScreenShowServices(std::vector<std::shared_ptr<IFeatureScreenShow>> screenShows_,
                                                     std::shared_ptr<platform::di::SignalBus> signalBus_)
    : screenShows(std::move(screenShows_)), signalBus(std::move(signalBus_)) {}

void FeatureScreenShowServices::Initialize() {
    // A second subscription would run every matching hook twice per screen.
    if (screenShown_) return;
    screenShown_ = signalBus->Subscribe<ui::ScreenShowSignal>([this](const ui::ScreenShowSignal& s) { OnScreenShow(s); });
}

void FeatureScreenShowServices::OnScreenShow(const ui::ScreenShowSignal& signal) {
    if (!signal.ScreenPresenter) return;
    // Taken from the presenter's dynamic type, so a hook that names a base class of the shown
    // presenter does not match.
    const std::string shown = ui::RuntimeClassName(typeid(*signal.ScreenPresenter));
    for (const auto& hook : screenShows)
        if (ui::RuntimeClassName(hook->ScreenPresenter()) == shown) hook->OnProcessScreenShow();
}

} // namespace features
