/*
 * Builds the game's three popups as object trees and registers each builder under its view key. A
 * builder gets the root object, puts the view component on it with the shared transition time,
 * adds a panel, and creates the parts inside that. The rate and settings builders also store the
 * parts in the view's fields; the no-internet popup only shows a message, so it keeps no
 * references.
 */
#include "content/game/GamePopupsContent.h"

#include <string>

#include "content/ui/ViewParts.h"
#include "game/internet/CheckInternetPresenter.h"
#include "game/rate/RatePopupPresenter.h"
#include "game/settings/SettingPresenter.h"

namespace content {

using platform::GameObject;
using platform::Ref;

namespace {

void BuildCheckInternetView(GameObject& root) {
    parts::ViewRoot<game::CheckInternetView>(root, GamePopupTransitionSeconds);
    auto& panel = parts::Box(root, "Panel", {900, 600});
    panel.AddComponent<platform::ui::Image>();
    parts::Label(panel, "Message", "No internet connection. Please check your network.");
}

// Each star button holds its lit star, hidden until chosen.
void BuildRatePopupView(GameObject& root) {
    auto view = parts::ViewRoot<game::RatePopupView>(root, GamePopupTransitionSeconds);
    auto& table = parts::Box(root, "RateTable", {960, 1100});
    table.AddComponent<platform::ui::Image>();
    view->rateTable = Ref<GameObject>(table);
    auto& hint1 = parts::Box(table, "Hint1", {800, 200}, {0, 350});
    parts::Label(hint1, "Text", "Do you enjoy the game? Tap a star to rate it.");
    // Takes the same place as hint1, so only one of the two may be active at a time; the popup
    // starts with hint1 showing.
    auto& hint2 = parts::Box(table, "Hint2", {800, 200}, {0, 350});
    parts::Label(hint2, "Text", "Thank you! Please rate us on the store.");
    hint2.SetActive(false);
    view->hint1 = Ref<GameObject>(hint1);
    view->hint2 = Ref<GameObject>(hint2);

    // Pointers to the view's numbered fields let one loop fill them. The order in both arrays
    // matters: index 0 must be btnRate1 and star1, because the loop names the objects from i + 1.
    Ref<features::FeatureButtonView>* buttons[5] = {&view->btnRate1, &view->btnRate2, &view->btnRate3, &view->btnRate4,
                                                   &view->btnRate5};
    Ref<platform::ui::Image>* stars[5] = {&view->star1, &view->star2, &view->star3, &view->star4, &view->star5};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        // Centres the row on the table in steps of 180: i = 0 gives x = -360, i = 2 gives 0 and i
        // = 4 gives 360. Buttons 160 wide leave gaps of 20.
        auto button = parts::FeatureButton(table, "BtnRate" + n, {160, 160}, {static_cast<float>(i - 2) * 180.0f, 50}, "");
        *buttons[i] = button;
        auto& star = parts::Box(button->gameObject(), "Star" + n, {140, 140});
        *stars[i] = star.AddComponent<platform::ui::Image>();
        star.SetActive(false);
    }
    view->btnLater = parts::FeatureButton(table, "BtnLater", {380, 150}, {-220, -380}, "Later");
    view->btnRate = parts::FeatureButton(table, "BtnRate", {380, 150}, {220, -380}, "Rate");
}

void BuildSettingView(GameObject& root) {
    auto view = parts::ViewRoot<game::SettingView>(root, GamePopupTransitionSeconds);
    auto& panel = parts::Box(root, "SettingPanel", {900, 1000});
    panel.AddComponent<platform::ui::Image>();
    view->settingPanel = Ref<GameObject>(panel);
    // The three switches are 150 high and step down by 180, which leaves 30 between them; the
    // close button stands further off, 240 below the last one.
    view->musicButton = parts::FeatureButton(panel, "MusicButton", {600, 150}, {0, 280}, "Music");
    view->soundButton = parts::FeatureButton(panel, "SoundButton", {600, 150}, {0, 100}, "Sound");
    view->vibrationButton = parts::FeatureButton(panel, "VibrationButton", {600, 150}, {0, -80}, "Vibration");
    view->closeButton = parts::FeatureButton(panel, "CloseButton", {400, 150}, {0, -320}, "Close");
}

} // namespace

void RegisterGamePopupContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate("CheckInternetView", BuildCheckInternetView);
    catalog.RegisterTemplate("RatePopupView", BuildRatePopupView);
    catalog.RegisterTemplate("SettingView", BuildSettingView);
}

} // namespace content
