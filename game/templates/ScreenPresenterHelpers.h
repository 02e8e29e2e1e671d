// What the carousel and the stage presenters do alike: wire a screen button to one of the
// presenter's members, and play a screen's outro out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "features/button/FeatureButtonModel.h"
#include "features/button/FeatureButtonView.h"
#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Task.h"
#include "platform/engine/GameObject.h"

namespace game {

// `button` (when there is one) calls `action` on the presenter while it lives. Its model (named
// `name`, on, of the screen's view `viewName`) is kept in `models` for the binding's life.
template <class Presenter>
void WireScreenButton(const platform::Ref<features::FeatureButtonView>& button, const char* name,
                      const std::string& viewName, const std::weak_ptr<Presenter>& presenter,
                      void (Presenter::*action)(), std::vector<std::shared_ptr<features::FeatureButtonModel>>& models) {
    if (!button) return;
    auto model = std::make_shared<features::FeatureButtonModel>();
    model->ButtonName = name;
    model->ButtonStatus = features::ButtonStatus::On;
    model->ScreenViewName = viewName;
    model->ScreenPresenter = presenter;
    models.push_back(model);
    button->InitButtonEvent(
        [weak = presenter, action](const std::shared_ptr<features::FeatureButtonModel>&) {
            if (auto p = weak.lock()) ((*p).*action)();
        },
        model);
}

// Plays `outro` and ends once it stops playing or is destroyed; without one it ends at once.
inline platform::Task<> PlayOutro(platform::Ref<platform::timeline::PlayableDirector> outro) {
    if (!outro) co_return;
    outro->Play();
    auto stopped = [outro] { return !outro || outro->state() != platform::timeline::PlayState::Playing; };
    co_await platform::WaitUntil(stopped);
}

} // namespace game
