/*
 * Connects an engine button to a screen's handler and shows the state of the bound model. Awake
 * finds the image and label, injects the signal bus and subscribes to clicks; InitButtonEvent then
 * binds handler and model. A click fires a signal, runs the handler and fires a second signal, all
 * in one synchronous pass through OnClick.
 */
#include "features/button/FeatureButtonView.h"

#include <stdexcept>

#include "features/signals/FeatureSignals.h"
#include "foundation/binding/BindingUtils.h"
#include "foundation/localization/LocalizationService.h"
#include "foundation/utility/Exceptions.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"

namespace features {

// The subscription is left out because its callback holds the original's this pointer; a copy
// makes its own in Awake.
FeatureButtonView::FeatureButtonView(const FeatureButtonView& other)
    : Cloneable<FeatureButtonView>(other),
      spOff(other.spOff),
      spOn(other.spOn),
      btnOnClick(other.btnOnClick),
      imgButton(other.imgButton) {}

void FeatureButtonView::Awake() {
    // Remembers the sprite before any refresh can replace it. A refresh that runs before Awake
    // finds no fallback sprite and no label.
    if (btnOnClick)
        if (auto image = btnOnClick->GetComponent<platform::ui::Image>()) currentSprite = image->sprite();
    // Buttons come with views made at run time, which the scene's own injection never saw. A
    // button standing in a scene wakes before the scene's container exists; the scene's context
    // injects it then, and it must still listen to its clicks.
    std::shared_ptr<platform::di::DiContainer> container;
    try {
        container = foundation::BindingUtils::GetCurrentContainer();
    } catch (const foundation::NullReferenceException&) {
    }
    if (container) container->Inject(*this);
    if (!btnOnClick) {
        platform::Console::Error("The feature button " + name() + " has no button to listen to");
        return;
    }
    // An image set beforehand wins; the button's own is just the default.
    if (!imgButton) imgButton = btnOnClick->GetComponent<platform::ui::Image>();
    txtButtonName = btnOnClick->GetComponentInChildren<platform::ui::Text>(true);
    clickSubscription_ = btnOnClick->onClick.Subscribe([this] { OnClick(); });
}

// Replaces both bindings together, so passing a null model also drops the old one, and the picture
// then stays as it was.
void FeatureButtonView::InitButtonEvent(ClickHandler onClick, std::shared_ptr<FeatureButtonModel> model) {
    onButtonClicked = std::move(onClick);
    buttonModel = std::move(model);
    if (buttonModel) RefreshButtonStatus();
}

void FeatureButtonView::RefreshButtonStatus() {
    if (!buttonModel) throw std::logic_error("The feature button " + name() + " has no model to show");
    // The fallback is stored for good: with spOn missing, the woken-up sprite becomes spOn and
    // later refreshes reuse it.
    if (!spOn) spOn = currentSprite;
    if (!spOff) spOff = currentSprite;
    if (imgButton) imgButton->SetSprite(buttonModel->ButtonStatus == ButtonStatus::On ? spOn : spOff);
    // An empty label key leaves the existing text alone; without a localization service the key
    // itself is shown.
    if (!buttonModel->ButtonName.empty() && txtButtonName) {
        auto* localization = foundation::LocalizationService::Instance();
        txtButtonName->SetText(localization ? localization->GetTextWithKey(buttonModel->ButtonName) : buttonModel->ButtonName);
    }
}

// The order matters to listeners. If the handler throws, the second signal is not fired.
void FeatureButtonView::OnClick() {
    PreProcessButtonClick();
    MainProcessButtonClick();
    PostProcessButtonClick();
}

template <class TSignal>
void FeatureButtonView::FireClickSignal() {
    // A missing bus does not stop the click: the handler still runs, and one click logs this
    // warning twice, once per signal.
    if (!signalBus) {
        platform::Console::Warning("The feature button " + name() + " was not injected: its click is not announced");
        return;
    }
    TSignal signal;
    // This is the view object's own name, not the model's ButtonName, which is a label key.
    signal.ButtonName = name();
    if (buttonModel) {
        signal.ScreenViewName = buttonModel->ScreenViewName;
        // Gives null when the presenter has already been destroyed, so listeners must check it.
        signal.ScreenPresenter = buttonModel->ScreenPresenter.lock();
    }
    signalBus->Fire(signal);
}

void FeatureButtonView::PreProcessButtonClick() { FireClickSignal<FeaturePreProcessButtonClickSignal>(); }

void FeatureButtonView::MainProcessButtonClick() {
    // The model may be null if none was bound, and the handler receives it as it is.
    if (onButtonClicked) onButtonClicked(buttonModel);
}

void FeatureButtonView::PostProcessButtonClick() { FireClickSignal<FeaturePostProcessButtonClickSignal>(); }

} // namespace features
