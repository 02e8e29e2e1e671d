// The presenter bases of the feature template's screens, popups and items, between the kit's
// presenter bases and a game's own classes. Screens and popups get the services a feature screen
// uses and shortcuts to open screens, load scenes and ask for assets to be preloaded; item
// presenters get a free/busy flag by which pooled ones are handed out again. How a screen opens,
// binds, closes and is disposed stays the kit's.
//   FeatureBaseScreenPresenterTemplate<TView>            a screen
//   FeatureBaseScreenPresenterTemplate<TView, TModel>    a screen opened with a model
//   FeatureBasePopupPresenterTemplate<TView>             a popup
//   FeatureBasePopupScreenPresenterTemplate<TView, TModel> a popup opened with a model
//   FeatureBaseItemPresenterTemplate<TView[, TModel]>    a list or world item
// The shortcuts start their work and hand back its task; none of them waits.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "features/signals/FeatureSignals.h"
#include "features/templates/FeatureViewTemplates.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "platform/assets/SceneInstance.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "ui/items/ItemPresenters.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace features {

namespace detail {

// The shortcuts shared by every feature screen and popup, over the kit base `Base`.
template <class Base>
class FeatureScreenShortcuts : public Base {
public:
    // The presenter of T, made with its view on first use, opened.
    template <class T>
        requires std::derived_from<T, ui::IScreenPresenter>
    platform::Task<std::shared_ptr<T>> OpenScreen() {
        return ScreenManager->template OpenScreen<T>();
    }
    // The presenter of TPresenter, opened with `model`.
    template <class TPresenter, class TModel>
        requires std::derived_from<TPresenter, ui::IScreenPresenterWithModel<TModel>>
    platform::Task<std::shared_ptr<TPresenter>> OpenScreen(std::shared_ptr<TModel> model) {
        return ScreenManager->template OpenScreen<TPresenter, TModel>(std::move(model));
    }

    virtual platform::Task<platform::SceneInstance> ReloadCurrentScene() { return SceneDirector->ReloadCurrentScene(); }

    // Asks the scene-change preloader to load these keys for `targetScene`; lists go as given.
    virtual void PreloadAsset(std::string targetScene, AssetKeyList listGameObject, AssetKeyList listTextures,
                              AssetKeyList listSprite, AssetKeyList listDataAssets, AssetKeyList listTextAssets,
                              AssetKeyList listAudioClips) {
        FeatureManuallyPreloadSignal signal;
        signal.TargetScene = std::move(targetScene);
        signal.ListGameObject = std::move(listGameObject);
        signal.ListTextures = std::move(listTextures);
        signal.ListSprite = std::move(listSprite);
        signal.ListDataAssets = std::move(listDataAssets);
        signal.ListTextAssets = std::move(listTextAssets);
        signal.ListAudioClips = std::move(listAudioClips);
        this->SignalBus->Fire(signal);
    }

protected:
    template <class... BaseArgs>
    FeatureScreenShortcuts(std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector,
                           BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...),
          ScreenManager(std::move(screenManager)),
          SceneDirector(std::move(sceneDirector)) {}

    const std::shared_ptr<ui::ScreenManager> ScreenManager;
    const std::shared_ptr<ui::SceneDirector> SceneDirector;
};

// Screens load a scene in single mode and hand back its record; activation is the caller's choice.
template <class Base>
class FeatureScreenShortcutsWithScene : public FeatureScreenShortcuts<Base> {
public:
    virtual platform::Task<platform::SceneInstance> OpenScene(std::string sceneName, bool activeOnload) {
        return this->SceneDirector->LoadSingleSceneAsync(std::move(sceneName), platform::LoadSceneMode::Single, activeOnload);
    }

protected:
    using FeatureScreenShortcuts<Base>::FeatureScreenShortcuts;
};

// Popups load a scene in single mode and always activate it; the record is dropped.
template <class Base>
class FeaturePopupShortcutsWithScene : public FeatureScreenShortcuts<Base> {
public:
    virtual platform::Task<> OpenScene(std::string sceneName) {
        // The load clears the screens, and may take this popup with them before it resumes.
        auto director = this->SceneDirector;
        co_await director->LoadSingleSceneAsync(std::move(sceneName), platform::LoadSceneMode::Single, true);
    }

protected:
    using FeatureScreenShortcuts<Base>::FeatureScreenShortcuts;
};

} // namespace detail

template <class TView, class TModel = void>
class FeatureBaseScreenPresenterTemplate;

template <class TView>
class FeatureBaseScreenPresenterTemplate<TView, void>
    : public detail::FeatureScreenShortcutsWithScene<ui::BaseScreenPresenter<TView>> {
    static_assert(std::is_base_of_v<FeatureBaseScreenViewTemplate, TView>, "a feature screen drives a feature screen view");
    using Base = detail::FeatureScreenShortcutsWithScene<ui::BaseScreenPresenter<TView>>;

public:
    FeatureBaseScreenPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                       std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                       std::shared_ptr<foundation::ILogService> logService,
                                       std::shared_ptr<ui::ScreenManager> screenManager,
                                       std::shared_ptr<ui::SceneDirector> sceneDirector)
        : Base(std::move(screenManager), std::move(sceneDirector), std::move(signalBus)),
          GameQueueActionContext(std::move(gameQueueActionContext)),
          Logger(std::move(logService)) {}

protected:
    const std::shared_ptr<ui::GameQueueActionContext> GameQueueActionContext;
    const std::shared_ptr<foundation::ILogService> Logger;
};

// The log service goes to the kit base, which keeps it as Logger.
template <class TView, class TModel>
class FeatureBaseScreenPresenterTemplate
    : public detail::FeatureScreenShortcutsWithScene<ui::BaseScreenPresenter<TView, TModel>> {
    static_assert(std::is_base_of_v<FeatureBaseScreenViewTemplate, TView>, "a feature screen drives a feature screen view");
    using Base = detail::FeatureScreenShortcutsWithScene<ui::BaseScreenPresenter<TView, TModel>>;

public:
    FeatureBaseScreenPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                       std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                       std::shared_ptr<ui::ScreenManager> screenManager,
                                       std::shared_ptr<ui::SceneDirector> sceneDirector,
                                       std::shared_ptr<foundation::ILogService> logService)
        : Base(std::move(screenManager), std::move(sceneDirector), std::move(signalBus), std::move(logService)),
          GameQueueActionContext(std::move(gameQueueActionContext)) {}

protected:
    const std::shared_ptr<ui::GameQueueActionContext> GameQueueActionContext;
};

template <class TView>
class FeatureBasePopupPresenterTemplate : public detail::FeaturePopupShortcutsWithScene<ui::BasePopupPresenter<TView>> {
    static_assert(std::is_base_of_v<FeatureBasePopupViewTemplate, TView>, "a feature popup drives a feature popup view");
    using Base = detail::FeaturePopupShortcutsWithScene<ui::BasePopupPresenter<TView>>;

public:
    FeatureBasePopupPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                      std::shared_ptr<ui::ScreenManager> screenManager,
                                      std::shared_ptr<ui::SceneDirector> sceneDirector)
        : Base(std::move(screenManager), std::move(sceneDirector), std::move(signalBus)) {}
};

// The log service goes to the kit base, which keeps it as logService.
template <class TView, class TModel>
class FeatureBasePopupScreenPresenterTemplate
    : public detail::FeaturePopupShortcutsWithScene<ui::BasePopupPresenter<TView, TModel>> {
    static_assert(std::is_base_of_v<FeatureBasePopupViewTemplate, TView>, "a feature popup drives a feature popup view");
    using Base = detail::FeaturePopupShortcutsWithScene<ui::BasePopupPresenter<TView, TModel>>;

public:
    FeatureBasePopupScreenPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                            std::shared_ptr<ui::ScreenManager> screenManager,
                                            std::shared_ptr<ui::SceneDirector> sceneDirector,
                                            std::shared_ptr<foundation::ILogService> logService)
        : Base(std::move(screenManager), std::move(sceneDirector), std::move(signalBus), std::move(logService)) {}
};

template <class TView, class TModel = void>
class FeatureBaseItemPresenterTemplate;

// Free until bound, free again once disposed. Subclasses that override BindData or Dispose call
// these, so the flag stays right.
template <class TView>
class FeatureBaseItemPresenterTemplate<TView, void> : public ui::BaseUIItemPresenter<TView>, public platform::di::IDisposable {
    static_assert(std::is_base_of_v<ui::UIItemView, TView>, "an item presenter drives an item view");

public:
    FeatureBaseItemPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                     std::shared_ptr<foundation::IGameAssets> gameAssets)
        : ui::BaseUIItemPresenter<TView>(std::move(gameAssets)), SignalBus(std::move(signalBus)) {}

    // Whether the presenter may be handed out again.
    bool IsFree() const { return isFree_; }
    void SetIsFree(bool value) { isFree_ = value; }

    virtual void BindData() { isFree_ = false; }
    void Dispose() override { isFree_ = true; }

protected:
    const std::shared_ptr<platform::di::SignalBus> SignalBus;

private:
    bool isFree_ = true;
};

// Busy from construction: it counts as free only once it has been disposed. BindData does not
// keep the model; the subclass binds it and calls this.
template <class TView, class TModel>
class FeatureBaseItemPresenterTemplate : public ui::BaseUIItemPresenter<TView, TModel> {
    static_assert(std::is_base_of_v<ui::UIItemView, TView>, "an item presenter drives an item view");

public:
    FeatureBaseItemPresenterTemplate(std::shared_ptr<platform::di::SignalBus> signalBus,
                                     std::shared_ptr<foundation::IGameAssets> gameAssets)
        : ui::BaseUIItemPresenter<TView, TModel>(std::move(gameAssets)), SignalBus(std::move(signalBus)) {}

    bool IsFree() const { return isFree_; }
    void SetIsFree(bool value) { isFree_ = value; }

    void BindData(const TModel&) override { isFree_ = false; }
    void Dispose() override {
        ui::BaseUIItemPresenter<TView, TModel>::Dispose();
        isFree_ = true;
    }

protected:
    const std::shared_ptr<platform::di::SignalBus> SignalBus;

private:
    bool isFree_ = false;
};

} // namespace features
