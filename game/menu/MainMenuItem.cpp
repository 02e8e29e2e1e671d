/*
 * Fills a carousel card from its model and reports scrolling near either end of the list. Binding
 * builds a button model, routes taps through it, sets text and image, then passes the item to the
 * base; the adapter lets its base update a holder before renaming the card.
 */
#include "game/menu/MainMenuItem.h"

namespace game {

void MainMenuItemPresenter::BindData(const MainMenuItemModel& item) {
    buttonModel = std::make_shared<features::FeatureButtonModel>();
    buttonModel->ButtonName = item.Description;
    buttonModel->ButtonStatus = item.Status;
    if (auto view = View()) {
        if (view->button) {
            // Copied so the click handler does not depend on the item outliving this call.
            auto onClick = item.OnClick;
            view->button->InitButtonEvent(
                [onClick](const std::shared_ptr<features::FeatureButtonModel>& model) {
                    // A locked card, or one locked since it was bound, does nothing.
                    if (model && model->ButtonStatus == features::ButtonStatus::On && onClick) onClick();
                },
                buttonModel);
        }
        if (view->text) view->text->SetText(item.Description);
        // Without a thumbnail the image keeps the sprite it already has.
        if (view->image && item.Thumb) view->image->SetSprite(item.Thumb);
    }
    Base::BindData(item);
}

void MainMenuAdapter::OnScrollPositionChanged(double normalizedPosition) {
    BasicListAdapter::OnScrollPositionChanged(normalizedPosition);
    auto position = static_cast<float>(normalizedPosition);
    // Runs on each position change inside the zone, not once per visit: 0.05 calls it, exactly 0.1
    // does not.
    if (position < ReachLeftLimit && OnReachLeft) OnReachLeft();
    if (position > ReachRightLimit && OnReachRight) OnReachRight();
}

} // namespace game

namespace game {

void MainMenuAdapter::UpdateViewsHolder(ui::ListItemHolder& holder) {
    BasicListAdapter::UpdateViewsHolder(holder);
    if (holder.root) holder.root->gameObject().SetName(CardName(holder.ItemIndex));
}

} // namespace game
