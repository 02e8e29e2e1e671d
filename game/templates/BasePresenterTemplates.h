// The presenter bases of every game screen, popup and list item. They add nothing to the feature
// template's but the constructors the game's classes call; the model-taking popup base sits on the
// feature template's popup-screen template.
//   BaseScreenPresenterTemplate<TView[, TModel]>
//   BasePopupPresenterTemplate<TView[, TModel]>
//   BaseItemPresenterTemplate<TView[, TModel]>
#pragma once

#include <memory>

#include "features/templates/FeaturePresenterTemplates.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "platform/di/SignalBus.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace game {

// Declared ahead so that the model can default to void, which selects the specialization below;
// the default may be given only once, so the later definition does not repeat it.
template <class TView, class TModel = void>
class BaseScreenPresenterTemplate;

// Chosen when the model is left out or given as void.
template <class TView>
class BaseScreenPresenterTemplate<TView, void> : public features::FeatureBaseScreenPresenterTemplate<TView> {
public:
    // The log service comes third here, before the screen manager, whereas the model-taking
    // version expects it last. A presenter that gains or loses its model must reorder the
    // arguments it passes.
    BaseScreenPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                std::shared_ptr<foundation::ILogService> logService,
                                std::shared_ptr<ui::ScreenManager> screenManager,
                                std::shared_ptr<ui::SceneDirector> sceneDirector)
        : features::FeatureBaseScreenPresenterTemplate<TView>(std::move(signalBus), std::move(gameQueueActionContext),
                                                              std::move(logService), std::move(screenManager),
                                                              std::move(sceneDirector)) {}
};

// The general case, used for any model other than void; GameUIPresenter reaches it with GameUIView
// and GameUIModel.
template <class TView, class TModel>
class BaseScreenPresenterTemplate : public features::FeatureBaseScreenPresenterTemplate<TView, TModel> {
public:
    // Pointers are taken by value and moved on, so the base receives the caller's reference
    // without another count change. The order matches the feature base's constructor and has to
    // change together with it.
    BaseScreenPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                std::shared_ptr<ui::ScreenManager> screenManager,
                                std::shared_ptr<ui::SceneDirector> sceneDirector,
                                std::shared_ptr<foundation::ILogService> logService)
        : features::FeatureBaseScreenPresenterTemplate<TView, TModel>(std::move(signalBus), std::move(gameQueueActionContext),
                                                                      std::move(screenManager), std::move(sceneDirector),
                                                                      std::move(logService)) {}
};

// Follows the same pattern as the screen base: one argument leads to the specialization, two to
// the general template.
template <class TView, class TModel = void>
class BasePopupPresenterTemplate;

// The popup without a model rests on a different feature base from the one with a model, so
// members inherited by one need not exist in the other.
template <class TView>
class BasePopupPresenterTemplate<TView, void> : public features::FeatureBasePopupPresenterTemplate<TView> {
public:
    // Takes no log service, unlike the version with a model.
    BasePopupPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<ui::ScreenManager> screenManager,
                               std::shared_ptr<ui::SceneDirector> sceneDirector)
        : features::FeatureBasePopupPresenterTemplate<TView>(std::move(signalBus), std::move(screenManager),
                                                             std::move(sceneDirector)) {}
};

template <class TView, class TModel>
class BasePopupPresenterTemplate : public features::FeatureBasePopupScreenPresenterTemplate<TView, TModel> {
public:
    // The log service is the fourth and last argument. WarningAdsPopupPresenter inherits this
    // constructor unchanged and names its Inject types in the same order, so a change here must be
    // carried into such lists.
    BasePopupPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<ui::ScreenManager> screenManager,
                               std::shared_ptr<ui::SceneDirector> sceneDirector,
                               std::shared_ptr<foundation::ILogService> logService)
        : features::FeatureBasePopupScreenPresenterTemplate<TView, TModel>(std::move(signalBus), std::move(screenManager),
                                                                           std::move(sceneDirector), std::move(logService)) {}
};

// Needs no specialization, because the model, void included, is handed straight to one feature
// base with the same constructor arguments either way. MelodyItemPresenter passes a shared pointer
// as its model type, so its BindData takes a reference to that pointer.
template <class TView, class TModel = void>
class BaseItemPresenterTemplate : public features::FeatureBaseItemPresenterTemplate<TView, TModel> {
protected:
    // Only subclasses are made.
    BaseItemPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::IGameAssets> gameAssets)
        : features::FeatureBaseItemPresenterTemplate<TView, TModel>(std::move(signalBus), std::move(gameAssets)) {}
};

} // namespace game
