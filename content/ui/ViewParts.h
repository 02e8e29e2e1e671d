// The parts that code-built view templates are made of: a placed rectangle, a popup's or screen's
// view root (fade group, full-size image, transition with intro and outro) and a button with a
// label, plain or as a feature button. Shared by the content builders so every template is put together the same way.
#pragma once

#include <memory>
#include <string>

#include "features/button/FeatureButtonView.h"
#include "foundation/timeline/MarkerTrack.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/views/UIScreenTransition.h"

namespace content::parts {

inline platform::Ref<platform::ui::RectTransform> Place(platform::GameObject& go, platform::Vector2 anchorMin,
                                                        platform::Vector2 anchorMax, platform::Vector2 size,
                                                        platform::Vector2 position) {
    auto rt = platform::ui::EnsureRect(go);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

// A child of `parent`, centred at `position` with `size`.
inline platform::GameObject& Box(platform::GameObject& parent, const std::string& name, platform::Vector2 size,
                                 platform::Vector2 position = {0, 0}) {
    auto& go = platform::GameObject::Create(name, &parent.transform());
    Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    return go;
}

inline platform::Ref<platform::ui::Text> Label(platform::GameObject& parent, const std::string& name, const std::string& text) {
    auto& go = platform::GameObject::Create(name, &parent.transform());
    platform::ui::EnsureRect(go)->StretchToParent();
    auto label = go.AddComponent<platform::ui::Text>();
    label->SetText(text);
    return label;
}

// A button image with a label child "Label".
inline platform::Ref<platform::ui::Button> TextButton(platform::GameObject& parent, const std::string& name,
                                                      platform::Vector2 size, platform::Vector2 position,
                                                      const std::string& caption) {
    auto& go = Box(parent, name, size, position);
    go.AddComponent<platform::ui::Image>();
    auto button = go.AddComponent<platform::ui::Button>();
    Label(go, "Label", caption);
    return button;
}

// A TextButton that is also a feature button (which listens to it).
inline platform::Ref<features::FeatureButtonView> FeatureButton(platform::GameObject& parent, const std::string& name,
                                                                platform::Vector2 size, platform::Vector2 position,
                                                                const std::string& caption) {
    auto button = TextButton(parent, name, size, position, caption);
    auto view = button->gameObject().AddComponent<features::FeatureButtonView>();
    view->btnOnClick = button;
    return view;
}

inline std::shared_ptr<platform::timeline::TimelineAsset> WaitTimeline(double seconds) {
    auto asset = std::make_shared<platform::timeline::TimelineAsset>();
    asset->CreateTrack<foundation::MarkerTrack>("Transition").CreateClip<foundation::MarkerClip>(0, seconds);
    return asset;
}

// The view component on the template's root, stretched over its layer, with its transition.
template <class TView>
platform::Ref<TView> ViewRoot(platform::GameObject& root, double transitionSeconds) {
    platform::ui::EnsureRect(root)->StretchToParent();
    root.AddComponent<platform::ui::Image>();
    auto view = root.AddComponent<TView>();
    auto transition = root.AddComponent<ui::UIScreenTransition>();
    for (int i = 0; i < 2; ++i) {
        auto& player = platform::GameObject::Create(i == 0 ? "Intro" : "Outro", &root.transform());
        auto director = player.AddComponent<platform::timeline::PlayableDirector>();
        director->extrapolationMode = platform::timeline::DirectorWrapMode::None;
        if (transitionSeconds > 0) director->SetPlayableAsset(WaitTimeline(transitionSeconds));
        (i == 0 ? transition->introAnimation : transition->outroAnimation) = director;
    }
    return view;
}

} // namespace content::parts
