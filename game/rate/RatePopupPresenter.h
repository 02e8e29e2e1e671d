// The rate popup: one to five stars, then "rate" or "later". A confirmed rating of four or five
// stars opens the game's store page; any confirmed rating stops the popup from being offered
// again; "later" only closes it (the carousel has already counted the offer).
#pragma once

#include <array>
#include <memory>

#include "features/button/FeatureButtonView.h"
#include "game/progress/GameProgressDataController.h"
#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/di/Deps.h"
#include "platform/ui/Graphic.h"

namespace game {

class RatePopupView : public platform::Cloneable<RatePopupView, BasePopupViewViewTemplate> {
public:
    // Shown before a choice, and after a choice of four or five stars.
    platform::Ref<platform::GameObject> hint1, hint2;
    platform::Ref<features::FeatureButtonView> btnRate5, btnRate4, btnRate3, btnRate2, btnRate1;
    // The lit stars.
    platform::Ref<platform::ui::Image> star1, star2, star3, star4, star5;
    platform::Ref<features::FeatureButtonView> btnLater, btnRate;
    // The panel that scales in and out.
    platform::Ref<platform::GameObject> rateTable;
};

class RatePopupPresenter : public BasePopupPresenterTemplate<RatePopupView> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, ui::ScreenManager, ui::SceneDirector, GameProgressDataController>;
    RatePopupPresenter(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<ui::ScreenManager> screenManager,
                       std::shared_ptr<ui::SceneDirector> sceneDirector,
                       std::shared_ptr<GameProgressDataController> gameProgressDataController);

    platform::Task<> BindData() override;

    void BtnRate1OnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void BtnRate2OnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void BtnRate3OnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void BtnRate4OnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void BtnRate5OnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void BtnLaterOnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    // Does nothing until a star is chosen.
    void BtnRateOnClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    // Shows `star` (1 to 5) lit stars as the player's choice; a later choice replaces it.
    void CheckRateStar(int star);

    bool IsRate() const { return isRate; }
    bool IsRateUp() const { return isRateUp; }

protected:
    // Scales the panel out, then closes the popup. Clicks meanwhile do nothing, so a quick second
    // tap on "rate" cannot open the store page twice.
    platform::Task<> CloseFX();

private:
    std::shared_ptr<features::FeatureButtonModel> ButtonModel(features::ButtonStatus status);
    std::array<platform::Ref<platform::ui::Image>, 5> Stars() const;

    std::shared_ptr<GameProgressDataController> gameProgressDataController;
    bool isRate = false;
    bool isRateUp = false;
    bool closing_ = false;
    std::shared_ptr<features::FeatureButtonModel> btnModelRate;
};

} // namespace game
