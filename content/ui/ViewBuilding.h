// Helpers for building view templates in code: placing a rectangle, a view's root (fade group,
// full-size image, intro and outro transition) and a labelled button.
#pragma once

#include <memory>
#include <string>

#include "foundation/timeline/MarkerTrack.h"
#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/anim/timeline/TimelineAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/views/UIScreenTransition.h"

namespace content {

// A timeline that only takes `seconds`.
inline std::shared_ptr<platform::timeline::TimelineAsset> WaitTimeline(double seconds) {
    // Each call creates a new asset, so the intro and outro never share a timeline.
    auto asset = std::make_shared<platform::timeline::TimelineAsset>();
    asset->CreateTrack<foundation::MarkerTrack>("Transition").CreateClip<foundation::MarkerClip>(0, seconds);
    return asset;
}

// A source file that defines the same helper in namespace content, even inside an unnamed
// namespace, cannot call it after including this header, because the call would be ambiguous.
inline platform::Ref<platform::ui::RectTransform> Place(platform::GameObject& go, platform::Vector2 anchorMin,
                                                        platform::Vector2 anchorMax, platform::Vector2 size,
                                                        platform::Vector2 position) {
    auto rt = platform::ui::EnsureRect(go);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    // The size is relative to the anchors: {300, 120} is the real size when both anchors are
    // equal, while a zero width between anchors at 0 and 1 means the parent's full width.
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

// The view's own parts: its fade group, a full-size image, and a transition with intro and outro.
template <class TView>
platform::Ref<TView> ViewRoot(platform::GameObject& root, double seconds) {
    using platform::GameObject;
    platform::ui::EnsureRect(root)->StretchToParent();
    root.AddComponent<platform::ui::Image>();
    auto view = root.AddComponent<TView>();
    auto transition = root.AddComponent<ui::UIScreenTransition>();
    // The first pass makes the intro and the second the outro, each on its own child object with
    // its own director.
    for (int i = 0; i < 2; ++i) {
        auto& player = GameObject::Create(i == 0 ? "Intro" : "Outro", &root.transform());
        auto director = player.AddComponent<platform::timeline::PlayableDirector>();
        director->extrapolationMode = platform::timeline::DirectorWrapMode::None;
        // A duration of zero or less leaves the director without a timeline, yet the transition
        // still receives the director.
        if (seconds > 0) director->SetPlayableAsset(WaitTimeline(seconds));
        (i == 0 ? transition->introAnimation : transition->outroAnimation) = director;
    }
    return view;
}

inline platform::Ref<platform::ui::Button> AddButton(platform::GameObject& parent, const std::string& name, platform::Vector2 anchor,
                                                     platform::Vector2 size, platform::Vector2 position, const std::string& caption) {
    using platform::GameObject;
    auto& go = GameObject::Create(name, &parent.transform());
    // Passing the same anchor twice pins the button to one point of the parent, so position is an
    // offset from there: anchor {0.5, 0} with position {0, 100} puts it 100 above the middle of
    // the bottom edge.
    Place(go, anchor, anchor, size, position);
    go.AddComponent<platform::ui::Image>();
    auto button = go.AddComponent<platform::ui::Button>();
    auto& label = GameObject::Create("Label", &go.transform());
    // The caption stretches over the whole button, so it follows the size given above.
    platform::ui::EnsureRect(label)->StretchToParent();
    label.AddComponent<platform::ui::Text>()->SetText(caption);
    return button;
}

} // namespace content
