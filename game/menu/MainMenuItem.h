// The cards of the level carousel: a level's (or the "coming soon!" card's) name, thumbnail and
// whether it can be played, and the horizontal list that shows them. A card does something when
// tapped only while its status is On.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "features/button/FeatureButtonModel.h"
#include "features/button/FeatureButtonView.h"
#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/di/Deps.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/adapters/ListAdapters.h"

namespace game {

struct MainMenuItemModel {
    std::string Description;
    std::shared_ptr<platform::Sprite> Thumb;
    // On: the card can be played.
    features::ButtonStatus Status = features::ButtonStatus::Off;
    std::function<void()> OnClick;
};

class MainMenuItemView : public platform::Cloneable<MainMenuItemView, BaseItemViewTemplate> {
public:
    platform::Ref<features::FeatureButtonView> button;
    platform::Ref<platform::ui::Text> text;
    platform::Ref<platform::ui::Image> image;
};

class MainMenuItemPresenter : public BaseItemPresenterTemplate<MainMenuItemView, MainMenuItemModel> {
    using Base = BaseItemPresenterTemplate<MainMenuItemView, MainMenuItemModel>;

public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::IGameAssets>;
    MainMenuItemPresenter(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::IGameAssets> gameAssets)
        : Base(std::move(signalBus), std::move(gameAssets)) {}

    void BindData(const MainMenuItemModel& item) override;

    const std::shared_ptr<features::FeatureButtonModel>& ButtonModel() const { return buttonModel; }

private:
    std::shared_ptr<features::FeatureButtonModel> buttonModel;
};

class MainMenuAdapter
    : public platform::Cloneable<MainMenuAdapter, ui::BasicListAdapter<MainMenuItemModel, MainMenuItemView, MainMenuItemPresenter>> {
public:
    // Called when the list is scrolled near its first or its last card. Nothing sets them yet.
    std::function<void()> OnReachLeft;
    std::function<void()> OnReachRight;

    static constexpr float ReachLeftLimit = 0.1f;
    static constexpr float ReachRightLimit = 0.9f;

    // The name a card's object takes while it shows item `index` (table order, the "coming
    // soon!" card last), so a player script tells the cards apart.
    static std::string CardName(int index) { return "MainMenuItemView[" + std::to_string(index) + "]"; }

protected:
    void OnScrollPositionChanged(double normalizedPosition) override;
    void UpdateViewsHolder(ui::ListItemHolder& holder) override;
};

} // namespace game
