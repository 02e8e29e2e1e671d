// Item presenters: the presenter of one list, grid or world item. It owns one item view (handed
// over, copied from a template, or loaded by asset key, the view class's name by default) and
// binds one model (or two) to it. No status, no signals; the screen manager never sees it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/assets/IGameAssets.h"
#include "platform/core/TypeName.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/engine/GameObject.h"
#include "ui/presenters/ScreenContracts.h"

namespace ui {

// The base component of every item view.
class UIItemView : public platform::Cloneable<UIItemView>, public IUIView {};

template <class TView = void, class TModel = void>
class IUIItemPresenter;

template <>
class IUIItemPresenter<void, void> : public IUIPresenter {
public:
    virtual void SetActiveView(bool) {}
};

template <class TView, class TModel>
class IUIItemPresenter : public virtual IUIItemPresenter<void, void> {
public:
    virtual platform::Task<> SetView(platform::Ref<platform::Transform> parent) = 0;
    virtual void SetView(platform::Ref<TView> viewInstance) = 0;
    virtual void BindData(const TModel& param) = 0;
};

template <class TView, class... TModels>
class BaseUIItemPresenter;

template <class TView>
class BaseUIItemPresenter<TView> : public virtual IUIItemPresenter<void, void> {
public:
    explicit BaseUIItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets)
        : PrefabPath_(platform::ShortTypeName(platform::QualifiedTypeName<TView>())), GameAssets(std::move(gameAssets)) {}

    const platform::Ref<TView>& View() const { return View_; }
    virtual const std::string& PrefabPath() const { return PrefabPath_; }

    // Loads the template by PrefabPath and copies it under `parent`; nothing when a view is set.
    virtual platform::Task<> SetView(platform::Ref<platform::Transform> parent) {
        if (View_) co_return;
        auto copy = co_await LoadAndCopy(parent.Get());
        auto view = copy->template GetComponent<TView>();
        if (!view) throw std::bad_cast();
        SetView(view);
    }
    virtual void SetView(platform::Ref<TView> viewInstance) {
        bool first = !View_;
        View_ = std::move(viewInstance);
        if (first) OnViewReady();
    }
    virtual void SetActiveView(bool value) override {
        if (View_) View_->gameObject().SetActive(value);
    }
    void SetView(platform::Ref<IUIView> viewInstance) final {
        auto view = viewInstance.template As<TView>();
        if (!view) throw std::bad_cast();
        SetView(view);
    }
    platform::Task<> SetView(platform::Vector3 worldPosition) {
        if (View_) co_return;
        auto copy = co_await LoadAndCopy(nullptr);
        auto view = copy->template GetComponent<TView>();
        if (!view) throw std::bad_cast();
        SetView(view);
        copy->transform().SetPosition(worldPosition);
    }
    void SetView(const platform::GameObject& templateObject, platform::Ref<platform::Transform> parent) {
        if (View_) return;
        auto& copy = platform::Instantiate(templateObject, parent.Get());
        auto view = copy.GetComponent<TView>();
        if (!view) throw std::bad_cast();
        SetView(view);
    }
    void SetView(const TView& templateView, platform::Ref<platform::Transform> parent) {
        if (View_) return;
        SetView(platform::Instantiate(templateView, parent.Get()));
    }
    platform::Task<> SetView(std::string prefabPath, platform::Ref<platform::Transform> parent) {
        if (View_) co_return;
        PrefabPath_ = std::move(prefabPath);
        co_await SetView(parent);
    }

protected:
    virtual void OnViewReady() {}
    void SetPrefabPath(std::string path) { PrefabPath_ = std::move(path); }

    platform::Ref<TView> View_;
    std::string PrefabPath_;
    std::shared_ptr<foundation::IGameAssets> GameAssets;

private:
    platform::Task<platform::Ref<platform::GameObject>> LoadAndCopy(platform::Transform* parent) {
        std::string key = PrefabPath();
        auto handle = GameAssets->template LoadAssetAsync<platform::GameObject>(key, true, "");
        platform::Ref<platform::GameObject> prefab = co_await handle.Task();
        if (!prefab) throw std::runtime_error("No template under " + key);
        co_return platform::Ref<platform::GameObject>(platform::Instantiate(*prefab, parent));
    }
};

namespace detail {

// The one-model item interface, answered by the view handling of `Base` (an item presenter
// without a model, plain or poolable).
template <class Base, class TView, class TModel>
class ItemPresenterWithModel : public Base, public IUIItemPresenter<TView, TModel> {
public:
    using Base::Base;
    using Base::SetView;
    platform::Task<> SetView(platform::Ref<platform::Transform> parent) override { return Base::SetView(std::move(parent)); }
    void SetView(platform::Ref<TView> viewInstance) override { Base::SetView(std::move(viewInstance)); }
    void SetActiveView(bool value) override { Base::SetActiveView(value); }
    void BindData(const TModel& param) override = 0;
};

} // namespace detail

// An item presenter binding one model.
template <class TView, class TModel>
class BaseUIItemPresenter<TView, TModel> : public detail::ItemPresenterWithModel<BaseUIItemPresenter<TView>, TView, TModel>,
                                           public platform::di::IDisposable {
public:
    using detail::ItemPresenterWithModel<BaseUIItemPresenter<TView>, TView, TModel>::ItemPresenterWithModel;
    // Runs before a reused presenter binds its next model, and when its owner drops it.
    void Dispose() override {}
};

// An item presenter binding two models.
template <class TView, class TModel1, class TModel2>
class BaseUIItemPresenter<TView, TModel1, TModel2> : public BaseUIItemPresenter<TView> {
public:
    using BaseUIItemPresenter<TView>::BaseUIItemPresenter;
    virtual void BindData(const TModel1& param1, const TModel2& param2) = 0;
};

} // namespace ui

#include "platform/di/MemoryPool.h"

namespace ui {

// The pool a poolable item presenter goes back to when it is disposed.
class IUIItemPool {
public:
    virtual ~IUIItemPool() = default;
    virtual void DespawnItem(const std::shared_ptr<IUIItemPresenter<>>& item) = 0;
};

// A container memory pool of item presenters whose spawn hands the presenter its pool.
template <class TPresenter>
class UIItemPool : public platform::di::MemoryPool<TPresenter, IUIItemPool*>, public IUIItemPool {
    using Base = platform::di::MemoryPool<TPresenter, IUIItemPool*>;

public:
    using Base::Base;
    std::shared_ptr<TPresenter> Spawn() { return Base::Spawn(this); }
    void DespawnItem(const std::shared_ptr<IUIItemPresenter<>>& item) override {
        this->Despawn(std::dynamic_pointer_cast<TPresenter>(item));
    }
};

template <class TView, class... TModels>
class BaseUIItemPoolablePresenter;

// An item presenter that lives in a pool: spawning shows its view, despawning hides it, disposing
// returns it to its pool (valid only while it is spawned).
template <class TView>
class BaseUIItemPoolablePresenter<TView> : public BaseUIItemPresenter<TView>,
                                           public platform::di::IDisposable,
                                           public std::enable_shared_from_this<BaseUIItemPoolablePresenter<TView>> {
public:
    using BaseUIItemPresenter<TView>::BaseUIItemPresenter;

    virtual void OnDespawned() {
        pool = nullptr;
        this->SetActiveView(false);
    }
    virtual void OnSpawned(IUIItemPool* spawnedBy) {
        pool = spawnedBy;
        this->SetActiveView(true);
    }
    void Dispose() override {
        if (!pool) throw std::logic_error("A pooled item presenter was disposed while it was not spawned");
        pool->DespawnItem(this->shared_from_this());
    }
    IUIItemPool* Pool() const { return pool; }

protected:
    IUIItemPool* pool = nullptr;
};

template <class TView, class TModel>
class BaseUIItemPoolablePresenter<TView, TModel>
    : public detail::ItemPresenterWithModel<BaseUIItemPoolablePresenter<TView>, TView, TModel> {
public:
    using detail::ItemPresenterWithModel<BaseUIItemPoolablePresenter<TView>, TView, TModel>::ItemPresenterWithModel;
};

template <class TView, class TModel1, class TModel2>
class BaseUIItemPoolablePresenter<TView, TModel1, TModel2> : public BaseUIItemPoolablePresenter<TView> {
public:
    using BaseUIItemPoolablePresenter<TView>::BaseUIItemPoolablePresenter;
    virtual void BindData(const TModel1& param1, const TModel2& param2) = 0;
};

} // namespace ui
