// World-item factories: one item of the presenter-over-view pattern made outside any list. The
// presenter comes new from the container, the view is spawned through the object pool from a view
// template addressed by key (or is one the caller has), and the presenter is handed the view and
// bound. A game derives one factory per kind of item.
//   FeatureBaseFactoryItem<TView, TPresenter>          presenters bound without a model
//   FeatureBaseFactoryItem<TView, TModel, TPresenter>  presenters bound with a model
// The factories keep nothing of what they made: the caller owns the presenter, the pool the view.
// Any error (a key that cannot be loaded, a failing constructor) ends the returned task.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "features/templates/FeaturePresenterTemplates.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/pool/ObjectPoolExtensions.h"
#include "platform/async/Task.h"
#include "platform/di/DiContainer.h"
#include "ui/items/ItemPresenters.h"

namespace features {

// Carried by every world-item factory, so the installer finds them all.
class IFeatureBaseItemFactory {
public:
    virtual ~IFeatureBaseItemFactory() = default;

    // Described, so the type registry knows a game's factories carry it and the installers find them.
    BOOST_DESCRIBE_CLASS(IFeatureBaseItemFactory, (), (), (), ())
};

namespace detail {

// Loads the view template (tracked for release with the scene active now) and spawns a copy at
// the origin, without parent; none when the copy has no TView.
template <class TView>
platform::Task<platform::Ref<TView>> SpawnItemView(std::shared_ptr<foundation::IGameAssets> gameAssets, std::string key) {
    auto handle = gameAssets->template LoadAssetAsync<platform::GameObject>(key, true, "");
    platform::Ref<platform::GameObject> prefab = co_await handle.Task();
    auto instance = foundation::ObjectPoolExtensions::Spawn(prefab, platform::Vector3::zero(), platform::Vector3::zero());
    co_return instance ? instance->template GetComponent<TView>() : platform::Ref<TView>();
}

} // namespace detail

template <class TView, class... Rest>
class FeatureBaseFactoryItem;

template <class TView, class TPresenter>
class FeatureBaseFactoryItem<TView, TPresenter> : public IFeatureBaseItemFactory {
    static_assert(std::is_base_of_v<ui::UIItemView, TView>, "a world item's view is an item view");
    static_assert(std::is_base_of_v<FeatureBaseItemPresenterTemplate<TView>, TPresenter>,
                  "a world item's presenter is a feature item presenter of its view");

public:
    FeatureBaseFactoryItem(platform::di::DiContainer& container, std::shared_ptr<foundation::IGameAssets> gameAssets)
        : Container(container), GameAssets(std::move(gameAssets)) {}

    platform::Task<std::shared_ptr<TPresenter>> Create(std::string viewAddressPath) {
        std::shared_ptr<TPresenter> presenter = Container.template Instantiate<TPresenter>();
        platform::Ref<TView> view = co_await CreateView(std::move(viewAddressPath));
        presenter->SetView(view);
        presenter->BindData();
        co_return presenter;
    }
    platform::Task<std::shared_ptr<TPresenter>> Create(platform::Ref<TView> view) {
        std::shared_ptr<TPresenter> presenter = Container.template Instantiate<TPresenter>();
        presenter->SetView(std::move(view));
        presenter->BindData();
        co_return presenter;
    }

protected:
    platform::Task<platform::Ref<TView>> CreateView(std::string viewAddressPath) {
        return detail::SpawnItemView<TView>(GameAssets, std::move(viewAddressPath));
    }

    // The container outlives the factories it holds.
    platform::di::DiContainer& Container;
    const std::shared_ptr<foundation::IGameAssets> GameAssets;

    BOOST_DESCRIBE_CLASS(FeatureBaseFactoryItem, (IFeatureBaseItemFactory), (), (), ())
};

template <class TView, class TModel, class TPresenter>
class FeatureBaseFactoryItem<TView, TModel, TPresenter> : public IFeatureBaseItemFactory {
    static_assert(std::is_base_of_v<ui::IUIItemPresenter<TView, TModel>, TPresenter>,
                  "a world item's presenter binds the factory's view and model");

public:
    platform::Task<std::shared_ptr<TPresenter>> Create(std::string viewAddressPath, TModel param) {
        std::shared_ptr<TPresenter> presenter = Container.template Instantiate<TPresenter>();
        platform::Ref<TView> view = co_await CreateView(std::move(viewAddressPath));
        Bind(*presenter, std::move(view), param);
        co_return presenter;
    }
    platform::Task<std::shared_ptr<TPresenter>> Create(platform::Ref<TView> view, TModel param) {
        std::shared_ptr<TPresenter> presenter = Container.template Instantiate<TPresenter>();
        Bind(*presenter, std::move(view), param);
        co_return presenter;
    }

protected:
    FeatureBaseFactoryItem(platform::di::DiContainer& container, std::shared_ptr<foundation::IGameAssets> gameAssets)
        : Container(container), GameAssets(std::move(gameAssets)) {}

    platform::Task<platform::Ref<TView>> CreateView(std::string viewAddressPath) {
        return detail::SpawnItemView<TView>(GameAssets, std::move(viewAddressPath));
    }

    platform::di::DiContainer& Container;
    const std::shared_ptr<foundation::IGameAssets> GameAssets;

private:
    static void Bind(TPresenter& presenter, platform::Ref<TView> view, const TModel& param) {
        static_cast<ui::IUIItemPresenter<TView, TModel>&>(presenter).SetView(std::move(view));
        presenter.BindData(param);
    }

    BOOST_DESCRIBE_CLASS(FeatureBaseFactoryItem, (IFeatureBaseItemFactory), (), (), ())
};

} // namespace features
