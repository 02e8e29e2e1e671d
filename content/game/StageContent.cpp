/*
 * Builds the stage views, the tray item, the warning popup and the flat-coloured sprites, and
 * registers them by key. One function builds both stage layouts: a flag picks the view type and
 * shifts the second row of slots. As it creates objects it stores them in the view's fields for
 * the presenter side to use. It also fetches the tray item's template by key, so that template has
 * to be registered before a stage is built.
 */
#include "content/game/StageContent.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "content/ui/ViewParts.h"
#include "features/button/FeatureButtonView.h"
#include "game/stage/GameUIPresenter.h"
#include "game/stage/MelodyItem.h"
#include "game/stage/WarningAdsPopup.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/Canvas.h"

namespace content {

using platform::GameObject;
using platform::Ref;
namespace pui = platform::ui;

const std::vector<std::string>& StageSpriteKeys() {
    // Filled once, on the first call; later calls return the same vector. It holds 3 thumbnails, 3
    // places with 4 pictures each, 12 icons and the last card: 3 + 12 + 12 + 1 = 28 keys.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const char* level : {"level1", "level2", "level3"}) out.push_back(std::string("Thumbs/") + level);
        for (const char* place : {"garage", "lab", "night"}) {
            out.push_back(std::string("Backgrounds/") + place);
            // Three foregrounds for each place, one for each foreground image on the stage:
            // "garage" gives "Foregrounds/garage-1" to "Foregrounds/garage-3".
            for (int i = 1; i <= 3; ++i) out.push_back(std::string("Foregrounds/") + place + "-" + std::to_string(i));
        }
        for (const char* character : {"drummer", "bassist", "keys", "lead", "bells", "singer", "caller", "shaker", "shuffler",
                                      "pulser", "hummer", "plucker"})
            out.push_back(std::string("Icons/") + character);
        out.push_back("comingSoomThumb");
        return out;
    }();
    return keys;
}

namespace {

// A flat picture whose colour comes from its key, so each sprite is told apart in a capture.
std::shared_ptr<platform::Sprite> FlatSprite(const std::string& key, int width, int height) {
    // The low three bytes of the hash become red, green and blue: 0x00332211 gives red 0x11, green
    // 0x22 and blue 0x33. std::hash promises equal results only within one run of the program, so
    // don't compare these colours with stored ones.
    auto hash = static_cast<std::uint32_t>(std::hash<std::string>{}(key));
    // Four bytes for each pixel, so a 128 by 128 icon takes 65,536 bytes. The loop below steps by
    // four and sets alpha to 255, which makes the picture opaque.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(hash);
        rgba[i + 1] = static_cast<std::uint8_t>(hash >> 8);
        rgba[i + 2] = static_cast<std::uint8_t>(hash >> 16);
        rgba[i + 3] = 255;
    }
    auto texture = std::make_shared<platform::Texture2D>(width, height, std::move(rgba));
    auto sprite = platform::Sprite::Create(texture, platform::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                                           {width / 2.0f, height / 2.0f});
    sprite->name = key;
    return sprite;
}

// Adds a picture that fills its parent. The stage's background and foregrounds pass false for
// catchesRays so that they don't take taps meant for other objects, while the lock picture passes
// true to catch them.
Ref<pui::Image> AddImage(GameObject& parent, const std::string& name, bool catchesRays) {
    auto& go = GameObject::Create(name, &parent.transform());
    pui::EnsureRect(go)->StretchToParent();
    auto image = go.AddComponent<pui::Image>();
    image->raycastTarget = catchesRays;
    return image;
}

Ref<features::FeatureButtonView> AddFeatureButton(GameObject& parent, const std::string& name, platform::Vector2 anchor,
                                                  platform::Vector2 position, const std::string& caption) {
    auto view = parts::FeatureButton(parent, name, {160, 160}, position, caption);
    auto rt = platform::ui::EnsureRect(view->gameObject());
    // The anchor is changed after the button is made, and the position is set again to count from
    // it: anchor {0, 1} with {120, -120} puts "BackToMainMenu" 120 in from the top left corner on
    // both axes.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(position);
    return view;
}

void BuildMelodyItem(GameObject& root) {
    pui::EnsureRect(root)->sizeDelta = {200, 200};
    auto view = root.AddComponent<game::MelodyItemView>();
    view->imageFrame = root.AddComponent<pui::Image>();
    auto& icon = GameObject::Create("Icon", &root.transform());
    parts::Place(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {160, 160}, {0, 0});
    view->icon = icon.AddComponent<pui::Image>();
    auto& dark = GameObject::Create("DarkFade", &root.transform());
    pui::EnsureRect(dark)->StretchToParent();
    view->darkFadeLayer = dark.AddComponent<pui::Image>();
    // Black at 60 percent opacity, so the icon still shows through, only darker.
    view->darkFadeLayer->SetColor({0, 0, 0, 0.6f});
    dark.SetActive(false);
    auto& lock = GameObject::Create("Lock", &root.transform());
    pui::EnsureRect(lock)->StretchToParent();
    // The view gets the image, but it is the parent "Lock" object that is switched off below.
    // Showing the lock means activating that parent; activating the image alone would leave it
    // hidden.
    view->lockImage = AddImage(lock, "LockImage", true);
    lock.SetActive(false);
}

void BuildStage(GameObject& root, bool secondLayout) {
    // Held as the base view type, so everything after this choice fills the same fields for either
    // layout.
    Ref<game::GameUIView> view;
    if (secondLayout) view = parts::ViewRoot<game::GameUIViewPosition2>(root, 0);
    else view = parts::ViewRoot<game::GameUIView>(root, 0);
    view->background = AddImage(root, "Background", false);
    view->foreground1 = AddImage(root, "Foreground1", false);
    view->foreground2 = AddImage(root, "Foreground2", false);
    view->foreground3 = AddImage(root, "Foreground3", false);

    // Two rows of four slots; the second layout staggers the rows.
    auto& stand = GameObject::Create("Slots", &root.transform());
    pui::EnsureRect(stand)->StretchToParent();
    for (int i = 0; i < StageSlotCount; ++i) {
        auto& slot = GameObject::Create("Slot" + std::to_string(i + 1), &stand.transform());
        // Columns stand at -405, -135, 135 and 405. In the second layout slots 5 to 8 move right
        // by 60, so slot 5 (i = 4) lands at -345 and not at -405.
        float x = -405.0f + 270.0f * static_cast<float>(i % 4) + (secondLayout && i >= 4 ? 60.0f : 0.0f);
        float y = i < 4 ? 420.0f : 60.0f;
        // The figure shares the slot's object and grows to twice its size when dressed, so the slot
        // is laid out at half size and twice the scale from the start.
        parts::Place(slot, {0.5f, 0.5f}, {0.5f, 0.5f}, {110, 160}, {x, y});
        // At this scale 110 by 160 shows as 220 by 320. Columns 270 apart then keep a gap of 50,
        // and rows 360 apart a gap of 40.
        slot.transform().SetLocalScale({2, 2, 2});
        slot.SetTag(game::AgentTag);
        // Zero alpha keeps the slot's own image from being seen.
        slot.AddComponent<pui::Image>()->SetColor({1, 1, 1, 0});
        slot.AddComponent<platform::AudioSource>();
        auto figure = slot.AddComponent<platform::anim::SkeletonGraphicComponent>();
        figure->SkeletonDataKey = "Skeletons/StageSlot";
        figure->InitialSkinName = "base";
        figure->StartingAnimation = "idle";
    }

    for (int i = 0; i < 2; ++i) {
        auto& speaker = GameObject::Create(i == 0 ? "SpeakerLeft" : "SpeakerRight", &root.transform());
        // The index doubles as the horizontal anchor: 0 is the left edge and 1 the right, with
        // each speaker set 120 inwards. The view's list therefore holds the left speaker first.
        parts::Place(speaker, {static_cast<float>(i), 0.5f}, {static_cast<float>(i), 0.5f}, {200, 300}, {i == 0 ? 120.0f : -120.0f, 750});
        auto figure = speaker.AddComponent<platform::anim::SkeletonGraphicComponent>();
        figure->SkeletonDataKey = "Skeletons/Speaker";
        figure->StartingAnimation = "idle";
        view->speakers.push_back(figure);
    }

    auto& circle = GameObject::Create("LoopCircle", &root.transform());
    parts::Place(circle, {0.5f, 1}, {0.5f, 1}, {160, 160}, {0, -120});
    view->loopCircle = circle.AddComponent<pui::Image>();
    view->loopCircle->type = pui::Image::Type::Filled;
    // A filled image shows only this share of itself, so the circle starts out empty and is whole
    // at 1.
    view->loopCircle->fillAmount = 0;
    view->loopCircle->raycastTarget = false;

    auto& tray = GameObject::Create("Tray", &root.transform());
    // Stretched along the bottom edge. The height is 440 and the centre lies 220 up, so the tray
    // covers the lowest 440 units of the view.
    parts::Place(tray, {0, 0}, {1, 0}, {0, 440}, {0, 220});
    tray.AddComponent<pui::Image>();
    tray.AddComponent<pui::RectMask2D>();
    auto& content = GameObject::Create("Content", &tray.transform());
    auto adapter = tray.AddComponent<game::KeyboardAdapter>();
    adapter->Parameters.Content = pui::EnsureRect(content);
    adapter->Parameters.CellPrefab = platform::AssetSystem::TemplateRoot("MelodyItemView");
    adapter->Parameters.CellsPerRow = 4;
    // Tray items are 200 square, so 210 leaves 10 between one and the next.
    adapter->Parameters.DefaultItemSize = 210;
    view->adapter = adapter;

    view->backToMainMenu = AddFeatureButton(root, "BackToMainMenu", {0, 1}, {120, -120}, "Back");
    view->setting = AddFeatureButton(root, "Setting", {1, 1}, {-120, -120}, "Settings");
    view->replay = AddFeatureButton(root, "Replay", {1, 1}, {-320, -120}, "Replay");

    auto& outro = GameObject::Create("StageOutro", &root.transform());
    view->outroAnimation = outro.AddComponent<platform::timeline::PlayableDirector>();
    view->outroAnimation->extrapolationMode = platform::timeline::DirectorWrapMode::None;
    // The outro stays still when the stage appears and runs only once code starts it; its timeline
    // lasts StageOutroSeconds.
    view->outroAnimation->playOnAwake = false;
    view->outroAnimation->SetPlayableAsset(parts::WaitTimeline(StageOutroSeconds));
}

void BuildWarningPopup(GameObject& root) {
    auto view = parts::ViewRoot<game::WarningAdsPopupView>(root, 0.2);
    auto& panel = GameObject::Create("Panel", &root.transform());
    parts::Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 300}, {0, 0});
    panel.AddComponent<pui::Image>();
    auto& text = GameObject::Create("TimerText", &panel.transform());
    pui::EnsureRect(text)->StretchToParent();
    // No text is set here; the view's reference is the way to write the timer into it.
    view->TimerText = text.AddComponent<pui::Text>();
}

} // namespace

void RegisterStageContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate("MelodyItemView", BuildMelodyItem);
    // Both layouts share BuildStage; the lambdas fix its flag, as a template builder takes only
    // the root.
    catalog.RegisterTemplate("GameUIView", [](GameObject& root) { BuildStage(root, false); });
    catalog.RegisterTemplate("GameUIViewPosition2", [](GameObject& root) { BuildStage(root, true); });
    catalog.RegisterTemplate("WarningAdsPopupView", BuildWarningPopup);
    for (const auto& key : StageSpriteKeys()) {
        // A search from the end that may start no later than position 0 can match only there, so
        // this tests the prefix: "Icons/drummer" gets 128 pixels a side, "Thumbs/level1" gets 256.
        bool icon = key.rfind("Icons/", 0) == 0;
        // The key and the flag are captured by value because the catalog keeps the loader after
        // this loop has moved on. The pixels are made when the loader is called.
        catalog.RegisterAsset<platform::Sprite>(key, [key, icon] { return FlatSprite(key, icon ? 128 : 256, icon ? 128 : 256); });
    }
}

} // namespace content
