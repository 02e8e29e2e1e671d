/*
 * Holds a star choice as pending until the rate button confirms it. BindData clears the state and
 * wires the buttons; the star handlers all pass their number to CheckRateStar, which sets isRate
 * and isRateUp for BtnRateOnClick to read. Both ways out, rate and later, end in CloseFX, whose
 * closing_ flag turns away clicks while the panel scales out.
 */
#include "game/rate/RatePopupPresenter.h"

#include <algorithm>

#include "game/GameConstants.h"
#include "game/popups/PanelTweens.h"
#include "platform/engine/Application.h"

namespace game {

using features::ButtonStatus;
using features::FeatureButtonModel;
using ModelPtr = std::shared_ptr<FeatureButtonModel>;

namespace {
void SetActive(const platform::Ref<platform::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
} // namespace

RatePopupPresenter::RatePopupPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                       std::shared_ptr<ui::ScreenManager> screenManager,
                                       std::shared_ptr<ui::SceneDirector> sceneDirector,
                                       std::shared_ptr<GameProgressDataController> gameProgressDataController_)
    : BasePopupPresenterTemplate(std::move(signalBus), std::move(screenManager), std::move(sceneDirector)),
      gameProgressDataController(std::move(gameProgressDataController_)) {}

// Makes a fresh model per call, so switching the rate button's status leaves the other buttons'
// models alone.
ModelPtr RatePopupPresenter::ButtonModel(ButtonStatus status) {
    auto model = std::make_shared<FeatureButtonModel>();
    model->ScreenPresenter = this->shared_from_this();
    model->ScreenViewName = View ? View->gameObject().name() : std::string();
    model->ButtonStatus = status;
    return model;
}

// Reads View unchecked, so callers must test it first. Index 0 is star1, which lets CheckRateStar
// compare an index with the chosen count.
std::array<platform::Ref<platform::ui::Image>, 5> RatePopupPresenter::Stars() const {
    return {View->star1, View->star2, View->star3, View->star4, View->star5};
}

platform::Task<> RatePopupPresenter::BindData() {
    if (!View) co_return;
    ScalePanelIn(View->rateTable);
    // Reset on every binding: a closing_ left true by an earlier CloseFX would make the handlers
    // ignore all clicks.
    isRate = false;
    isRateUp = false;
    closing_ = false;
    SetActive(View->hint1, true);
    SetActive(View->hint2, false);

    // Handlers hold the presenter weakly, so a click arriving after it is gone does nothing.
    std::weak_ptr<RatePopupPresenter> weak = std::static_pointer_cast<RatePopupPresenter>(this->shared_from_this());
    using Action = void (RatePopupPresenter::*)(const ModelPtr&);
    auto bind = [&](const platform::Ref<features::FeatureButtonView>& button, Action action, ModelPtr model) {
        if (!button) return;
        button->InitButtonEvent(
            [weak, action](const ModelPtr& clicked) {
                if (auto self = weak.lock()) ((*self).*action)(clicked);
            },
            std::move(model));
    };
    bind(View->btnRate5, &RatePopupPresenter::BtnRate5OnClick, ButtonModel(ButtonStatus::Off));
    bind(View->btnRate4, &RatePopupPresenter::BtnRate4OnClick, ButtonModel(ButtonStatus::Off));
    bind(View->btnRate3, &RatePopupPresenter::BtnRate3OnClick, ButtonModel(ButtonStatus::Off));
    bind(View->btnRate2, &RatePopupPresenter::BtnRate2OnClick, ButtonModel(ButtonStatus::Off));
    bind(View->btnRate1, &RatePopupPresenter::BtnRate1OnClick, ButtonModel(ButtonStatus::Off));
    bind(View->btnLater, &RatePopupPresenter::BtnLaterOnClick, ButtonModel(ButtonStatus::Off));
    // Kept as a member because CheckRateStar later turns this same model On; it starts Off since
    // no star is chosen yet.
    btnModelRate = ButtonModel(ButtonStatus::Off);
    bind(View->btnRate, &RatePopupPresenter::BtnRateOnClick, btnModelRate);
}

void RatePopupPresenter::BtnRate1OnClick(const ModelPtr&) { CheckRateStar(1); }
void RatePopupPresenter::BtnRate2OnClick(const ModelPtr&) { CheckRateStar(2); }
void RatePopupPresenter::BtnRate3OnClick(const ModelPtr&) { CheckRateStar(3); }
void RatePopupPresenter::BtnRate4OnClick(const ModelPtr&) { CheckRateStar(4); }
void RatePopupPresenter::BtnRate5OnClick(const ModelPtr&) { CheckRateStar(5); }

void RatePopupPresenter::CheckRateStar(int star) {
    if (closing_ || !View) return;
    if (btnModelRate) btnModelRate->ButtonStatus = ButtonStatus::On;
    // The refresh follows the status change so that it can show the new value, and needs a button
    // that already has a model.
    if (View->btnRate && View->btnRate->ButtonModel()) View->btnRate->RefreshButtonStatus();
    isRate = true;
    SetActive(View->hint1, false);
    auto stars = Stars();
    // A choice of 3 lights indexes 0 to 2 and puts out 3 and 4, so going down from 5 to 3 also
    // works.
    const int lit = std::clamp(star, 0, 5);
    for (int i = 0; i < 5; ++i)
        if (stars[i]) stars[i]->gameObject().SetActive(i < lit);
    // Worked out anew for each choice: moving from 5 to 3 clears it and hides hint2 again.
    isRateUp = star == 4 || star == 5;
    SetActive(View->hint2, isRateUp);
}

void RatePopupPresenter::BtnRateOnClick(const ModelPtr&) {
    if (!isRate || closing_) return;
    // Recorded for any confirmed count, and before the store page opens: 2 stars stop later offers
    // without opening the page.
    gameProgressDataController->NeverPopupRate();
    if (isRateUp) platform::Application::OpenURL(GameConstants::StoreURL());
    CloseFX().Forget();
}

void RatePopupPresenter::BtnLaterOnClick(const ModelPtr&) {
    if (closing_) return;
    CloseFX().Forget();
}

platform::Task<> RatePopupPresenter::CloseFX() {
    // The callers forget the task, so this reference keeps the presenter alive across the wait.
    // closing_ is set ahead of the wait to cover the whole animation.
    auto self = this->shared_from_this();
    closing_ = true;
    if (View) co_await ScalePanelOut(View->rateTable);
    // Tested again because the view may have gone during the wait; CloseView runs either way.
    if (View) {
        SetActive(View->hint1, false);
        SetActive(View->hint2, false);
    }
    CloseView();
}

} // namespace game
