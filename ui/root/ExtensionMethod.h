// Extension operations of the UI kit: registering a screen whose view already stands in a scene,
// creating item presenters through the container and binding them, and small view operations.
// (The foundation has a class of the same name with other operations.)
#pragma once

#include <memory>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"
#include "ui/presenters/ScreenContracts.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace ui {

class BaseView;

class ExtensionMethod {
public:
    // Binds T as one instance created when the container starts; once made and injected, its
    // initialisation runs and the screen manager is told to find its view under the screen layer.
    template <class T>
    static void InitScreenManually(platform::di::DiContainer& container, bool autoBindData = false) {
        container.Bind<T>().AsSingle().NonLazy().OnInstantiated(
            [autoBindData](const platform::di::InjectContext& context, std::shared_ptr<T> presenter) {
                presenter->Initialize();
                context.container->template Resolve<platform::di::SignalBus>()->Fire(
                    ManualInitScreenSignal{presenter, autoBindData});
            });
    }

    // Fills an empty `presenter` with a new one on `view`; binds `model` in every case.
    template <class TPresenter, class TView, class TModel>
    static void InstantiateUIPresenter(platform::di::DiContainer& container, std::shared_ptr<TPresenter>& presenter,
                                       platform::Ref<TView> view, const TModel& model) {
        if (!presenter) {
            presenter = container.Instantiate<TPresenter>();
            presenter->SetView(view);
        }
        presenter->BindData(model);
    }

    // A new presenter whose view is loaded by its key under `parentView`, with `model` bound.
    template <class TPresenter, class TModel>
    static platform::Task<std::shared_ptr<TPresenter>> InstantiateUIPresenter(platform::di::DiContainer& container,
                                                                               platform::Ref<platform::Transform> parentView,
                                                                               TModel model) {
        auto presenter = container.Instantiate<TPresenter>();
        co_await presenter->SetView(parentView);
        presenter->BindData(model);
        co_return presenter;
    }

    // Appends `presenter` to `list` once its view is loaded and `model` bound; returns at once.
    template <class TPresenter, class TModel>
    static void Add(std::shared_ptr<std::vector<std::shared_ptr<TPresenter>>> list, std::shared_ptr<TPresenter> presenter,
                    platform::Ref<platform::Transform> parentView, TModel model) {
        [](std::shared_ptr<std::vector<std::shared_ptr<TPresenter>>> list, std::shared_ptr<TPresenter> presenter,
           platform::Ref<platform::Transform> parentView, TModel model) -> platform::Task<> {
            co_await presenter->SetView(parentView);
            presenter->BindData(model);
            list->push_back(presenter);
        }(std::move(list), std::move(presenter), std::move(parentView), std::move(model))
            .Forget();
    }

    // Removes every click listener of the buttons on the view's object and its active descendants.
    static void OnRemoveButtonListener(platform::Component& view);
    // True when the boxes overlap or touch on all three axes.
    static bool CheckObjectOnBound(const BaseView& view, const platform::Bounds& bounds, const platform::Bounds& g);
    // The child's width becomes the parent rectangle's width; its height stays.
    static void FillChildWidthWithParentWidth(const IUIPresenter& presenter, platform::ui::RectTransform& childRect,
                                              const platform::ui::RectTransform& parentRect);
};

} // namespace ui
