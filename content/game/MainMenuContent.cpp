/*
 * Builds the level carousel: a card template and the view that shows a row of such cards.
 * BuildMainMenu makes the whole tree and stores the adapter, arrows, settings button and outro in
 * the view; the registered template and both public overloads end there, so the tree is the same
 * however it is opened. It fetches the card template by key while building, so
 * RegisterMainMenuContent has to run first.
 */
#include "content/game/MainMenuContent.h"

#include <stdexcept>

#include "content/ui/ViewParts.h"
#include "game/menu/MainMenuItem.h"
#include "game/menu/MainMenuPresenter.h"
#include "platform/assets/AssetSystem.h"
#include "platform/ui/Canvas.h"

namespace content {

using platform::GameObject;
using platform::Ref;
namespace pui = platform::ui;

namespace {

constexpr float CardHeight = 900;

void BuildMainMenuItem(GameObject& root) {
    pui::EnsureRect(root)->sizeDelta = {MainMenuCardWidth, CardHeight};
    auto view = root.AddComponent<game::MainMenuItemView>();
    view->button = parts::FeatureButton(root, "Button", {MainMenuCardWidth - 40, CardHeight - 40}, {0, 0}, "");
    auto& thumb = GameObject::Create("Thumb", &view->button->transform());
    // A square of 460 (540 - 80), raised by 100 from the centre to leave room for the name at the
    // foot of the card.
    parts::Place(thumb, {0.5f, 0.5f}, {0.5f, 0.5f}, {MainMenuCardWidth - 80, MainMenuCardWidth - 80}, {0, 100});
    view->image = thumb.AddComponent<pui::Image>();
    // The card's button takes the tap wherever it lands on the card.
    view->image->raycastTarget = false;
    auto& name = GameObject::Create("Name", &root.transform());
    parts::Place(name, {0.5f, 0}, {0.5f, 0}, {MainMenuCardWidth - 80, 120}, {0, 120});
    view->text = name.AddComponent<pui::Text>();
}

Ref<features::FeatureButtonView> CornerButton(GameObject& parent, const std::string& name, platform::Vector2 anchor,
                                              platform::Vector2 position, const std::string& caption) {
    auto view = parts::FeatureButton(parent, name, {160, 160}, position, caption);
    auto rt = pui::EnsureRect(view->gameObject());
    // The button is made without an anchor argument, so it is moved to its anchor here and the
    // position is set again to count from there. For "Setting", anchor {1, 1} with {-120, -120}
    // lies 120 in from the top right corner on both axes.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(position);
    return view;
}

Ref<game::MainMenuView> BuildMainMenu(GameObject& root) {
    auto view = parts::ViewRoot<game::MainMenuView>(root, 0);

    auto& carousel = GameObject::Create("Carousel", &root.transform());
    // The anchors span the parent's full width and the zero width adds nothing to it, so the strip
    // is as wide as the view and exactly one card high.
    parts::Place(carousel, {0, 0.5f}, {1, 0.5f}, {0, CardHeight}, {0, 0});
    carousel.AddComponent<pui::Image>();
    carousel.AddComponent<pui::RectMask2D>();
    auto& content = GameObject::Create("Content", &carousel.transform());
    auto adapter = carousel.AddComponent<game::MainMenuAdapter>();
    adapter->Parameters.Content = pui::EnsureRect(content);
    adapter->Parameters.ItemPrefab = platform::AssetSystem::TemplateRoot("MainMenuItemView");
    // Has to match the width BuildMainMenuItem gives the card's root, so both use the same
    // constant.
    adapter->Parameters.DefaultItemSize = MainMenuCardWidth;
    adapter->Parameters.Horizontal = true;
    // Every card of a short table stays made, so each can be named and tapped without scrolling.
    adapter->Parameters.BufferItems = 8;
    view->adapter = adapter;

    view->moveLeft = CornerButton(root, "Left", {0, 0.5f}, {100, 0}, "<");
    view->moveRight = CornerButton(root, "Right", {1, 0.5f}, {-100, 0}, ">");
    // These two are the arrow buttons' own objects, so switching one off takes its button away as
    // well.
    view->imgPrevious = Ref<GameObject>(view->moveLeft->gameObject());
    view->imgNext = Ref<GameObject>(view->moveRight->gameObject());
    view->setting = CornerButton(root, "Setting", {1, 1}, {-120, -120}, "Settings");

    auto& outro = GameObject::Create("MainMenuOutro", &root.transform());
    view->outroAnimation = outro.AddComponent<platform::timeline::PlayableDirector>();
    // With no wrap the outro ends once its time is up, and with playOnAwake off it waits until
    // code starts it.
    view->outroAnimation->extrapolationMode = platform::timeline::DirectorWrapMode::None;
    view->outroAnimation->playOnAwake = false;
    view->outroAnimation->SetPlayableAsset(parts::WaitTimeline(MainMenuOutroSeconds));
    return view;
}

} // namespace

void RegisterMainMenuContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate("MainMenuItemView", BuildMainMenuItem);
    catalog.RegisterTemplate(MainMenuViewName, [](GameObject& root) { BuildMainMenu(root); });
}

Ref<game::MainMenuView> BuildMainMenuView(platform::Transform& screenLayer) {
    return BuildMainMenu(GameObject::Create(MainMenuViewName, &screenLayer));
}

Ref<game::MainMenuView> BuildMainMenuView(const ui::RootUICanvas& root) {
    auto layer = root.RootUIShowTransform();
    // An empty layer stops here with the UI root's name in the message, before the reference is
    // dereferenced below.
    if (!layer) throw std::invalid_argument("The UI root " + root.gameObject().name() + " has no screen layer for the carousel");
    return BuildMainMenuView(*layer);
}

} // namespace content
