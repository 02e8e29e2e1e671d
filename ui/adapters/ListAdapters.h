// List and grid adapters: join the recycling list view to item presenters. An adapter keeps one
// item presenter per model index, made through the container the first time that index's row is
// shown, and every time the list view shows a model in a row it hands that row's view to the
// presenter of the model's index and binds the model.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Awaitables.h"
#include "platform/di/DiContainer.h"
#include "platform/ui/ListView.h"

namespace ui {

class ListItemHolder : public platform::ui::BaseItemViewsHolder {};
class GridItemHolder : public platform::ui::BaseItemViewsHolder {};

namespace detail {

// The presenters of one adapter, by model index.
template <class TModel, class TView, class TPresenter>
class PresenterSlots {
public:
    std::shared_ptr<TPresenter> At(int index) const {
        auto it = byIndex_.find(index);
        if (it == byIndex_.end())
            throw std::out_of_range("No item presenter for index " + std::to_string(index) + " (its row was never shown)");
        return it->second;
    }
    std::vector<std::shared_ptr<TPresenter>> All() const {
        std::vector<std::shared_ptr<TPresenter>> out;
        for (auto& [index, p] : byIndex_) out.push_back(p);
        return out;
    }
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (auto& [index, p] : byIndex_) out.push_back(index);
        return out;
    }
    void DisposeAll() {
        for (auto& [index, p] : byIndex_) p->Dispose();
        byIndex_.clear();
    }
    // Binds the model of `index` to the view through that index's presenter (made on first use).
    void Bind(int index, const TModel& model, platform::Ref<TView> view, platform::di::DiContainer& container) {
        auto it = byIndex_.find(index);
        if (it != byIndex_.end()) {
            auto& p = it->second;
            p->SetView(view);
            p->Dispose();
            p->BindData(model);
            return;
        }
        auto p = container.Instantiate<TPresenter>();
        p->SetView(view);
        p->BindData(model);
        byIndex_[index] = std::move(p);
    }

private:
    std::map<int, std::shared_ptr<TPresenter>> byIndex_;
};

} // namespace detail

namespace detail {

// What the list and the grid adapters share: the models, the container their presenters come
// from, the presenters by model index, the refill and the binding of a shown row or cell.
// TBase is the recycling view's adapter (a list or a grid).
template <class TBase, class TModel, class TView, class TPresenter>
class PresenterAdapter : public TBase {
public:
    PresenterAdapter() = default;
    // A copy of a view template's adapter starts with no models and no presenters.
    PresenterAdapter(const PresenterAdapter& other) : TBase(other) {}
    using DataHelper = platform::ui::SimpleDataHelper<TModel>;

    DataHelper& Models() { return *models_; }

    // Refills the adapter with new models, dropping the presenters it held.
    platform::Task<> InitItemAdapter(std::vector<TModel> modelList, std::shared_ptr<platform::di::DiContainer> container) {
        platform::Ref<PresenterAdapter> self(this);
        container_ = std::move(container);
        models_ = NewModels();
        presenters_.DisposeAll();
        if (!this->IsInitialized()) {
            auto* adapter = this;
            auto ready = [adapter] { return adapter->IsInitialized(); };
            co_await platform::WaitUntil(ready);
            if (!self) co_return;
        }
        this->ResetItems(0, false, false);
        models_->ResetItems(std::move(modelList));
    }

    std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const { return presenters_.At(index); }
    std::vector<std::shared_ptr<TPresenter>> GetPresenters() const { return presenters_.All(); }

protected:
    void Start() override {
        models_ = NewModels();
        TBase::Start();
    }
    // Hands the view under `root` to the presenter of model `index` and binds that model.
    void BindShown(int index, platform::GameObject& root) {
        if (!models_ || index < 0 || index >= models_->Count() || !container_) return;
        auto view = root.template GetComponentInChildren<TView>(true);
        presenters_.Bind(index, (*models_)[index], view, *container_);
    }
    // The model indices that have a presenter, in order.
    std::vector<int> PresentedIndices() const { return presenters_.Indices(); }

    std::shared_ptr<DataHelper> models_;

private:
    std::shared_ptr<DataHelper> NewModels() {
        auto* adapter = this;
        return std::make_shared<DataHelper>([adapter](int count, bool endEdge, bool keepVelocity) {
            adapter->ResetItems(count, endEdge, keepVelocity);
        });
    }

    std::shared_ptr<platform::di::DiContainer> container_;
    PresenterSlots<TModel, TView, TPresenter> presenters_;
};

} // namespace detail

template <class TModel, class TView, class TPresenter>
class BasicListAdapter
    : public detail::PresenterAdapter<platform::ui::ListAdapter<platform::ui::ListParams, ListItemHolder>, TModel, TView,
                                      TPresenter> {
    using Base = detail::PresenterAdapter<platform::ui::ListAdapter<platform::ui::ListParams, ListItemHolder>, TModel, TView,
                                          TPresenter>;

public:
    using typename Base::DataHelper;

    void SetModels(std::shared_ptr<DataHelper> models) { this->models_ = std::move(models); }

    void ForceUpdateFullVisibleItems() {
        this->ThrowIfComputingVisibility("ForceUpdateFullVisibleItems");
        for (int index : this->PresentedIndices()) this->ForceUpdateViewsHolderIfVisible(index);
    }

protected:
    std::unique_ptr<ListItemHolder> CreateViewsHolder(int itemIndex) override {
        auto holder = std::make_unique<ListItemHolder>();
        holder->Init(*this->Parameters.ItemPrefab, &this->Parameters.Content->transform(), itemIndex, true, true);
        return holder;
    }
    void UpdateViewsHolder(ListItemHolder& holder) override { this->BindShown(holder.ItemIndex, holder.root->gameObject()); }
};

template <class TModel, class TView, class TPresenter>
class BasicGridAdapter
    : public detail::PresenterAdapter<platform::ui::GridAdapter<platform::ui::GridParams, GridItemHolder>, TModel, TView,
                                      TPresenter> {
public:
    void ForceUpdateFullVisibleItems() {
        this->ThrowIfComputingVisibility("ForceUpdateFullVisibleItems");
        int perRow = std::max(1, this->Parameters.CellsPerRow);
        int lastRow = -1;
        for (int index : this->PresentedIndices()) {
            int row = index / perRow;
            if (row == lastRow) continue;
            lastRow = row;
            this->ForceUpdateRowIfVisible(row);
        }
    }

protected:
    void UpdateCellViewsHolder(GridItemHolder& cell) override { this->BindShown(cell.ItemIndex, cell.root->gameObject()); }
};

} // namespace ui

#include <functional>
#include <typeindex>

#include "ui/items/ItemPresenters.h"

namespace ui {

// A presenter class as a value: its identity and how the container makes one.
struct PresenterClass {
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<IUIItemPresenter<>>(platform::di::DiContainer&)> create;

    template <class P>
    static PresenterClass Of() {
        return {typeid(P), [](platform::di::DiContainer& c) -> std::shared_ptr<IUIItemPresenter<>> { return c.Instantiate<P>(); }};
    }
    friend bool operator==(const PresenterClass& a, const PresenterClass& b) { return a.type == b.type; }
};

// The model of a list whose rows use different templates: the row template it uses, by name, and
// the item presenter class that serves it.
class MultiplePrefabsModel {
public:
    virtual ~MultiplePrefabsModel() = default;
    virtual std::string PrefabName() const = 0;
    virtual PresenterClass PresenterType() const = 0;
};

struct MultiplePrefabsParams : platform::ui::BaseParams {
    std::vector<platform::Ref<platform::GameObject>> itemPrefabs;
    bool prefabControlsDefaultItemSize = true;
    std::map<std::string, platform::Ref<platform::GameObject>> ItemPrefabs;
    std::map<std::string, float> ItemSizes;

    void InitIfNeeded() override {
        for (auto& prefab : itemPrefabs) {
            auto rt = prefab ? prefab->GetComponent<platform::ui::RectTransform>() : platform::Ref<platform::ui::RectTransform>();
            if (!rt || rt->size().x <= 0 || rt->size().y <= 0)
                throw platform::ui::InvalidListOperation("The row template " + (prefab ? prefab->name() : std::string("(none)")) +
                                                         " needs a width and a height");
            ItemPrefabs[prefab->name()] = prefab;
            ItemSizes[prefab->name()] = prefabControlsDefaultItemSize ? rt->size().y : DefaultItemSize;
        }
    }
};

// A list whose rows use different templates and presenter classes per model. A row holder is
// reused only for a model served by the same presenter class.
template <class TModel, class TView, class TPresenter>
class MultiplePrefabsListAdapter : public platform::ui::ListAdapter<MultiplePrefabsParams, platform::ui::BaseItemViewsHolder> {
public:
    using DataHelper = platform::ui::SimpleDataHelper<std::shared_ptr<TModel>>;
    MultiplePrefabsListAdapter() = default;
    MultiplePrefabsListAdapter(const MultiplePrefabsListAdapter& other) : ListAdapter(other) {}

    platform::Task<> InitItemAdapter(std::vector<std::shared_ptr<TModel>> modelList,
                                     std::shared_ptr<platform::di::DiContainer> container) {
        platform::Ref<MultiplePrefabsListAdapter> self(this);
        container_ = std::move(container);
        models = NewModels();
        for (auto& [index, p] : presenters_) p->Dispose();
        presenters_.clear();
        auto* adapter = this;
        auto ready = [adapter] { return adapter->IsInitialized(); };
        co_await platform::WaitUntil(ready);
        if (!self) co_return;
        ResetItems(0, false, false);
        models->ResetItems(std::move(modelList));
        for (int i = 0; i < models->Count(); ++i)
            RequestChangeItemSizeAndUpdateLayout(i, Parameters.ItemSizes.at((*models)[i]->PrefabName()), false, true, false, false);
    }

    std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const {
        auto it = presenters_.find(index);
        if (it == presenters_.end()) throw std::out_of_range("No item presenter for index " + std::to_string(index));
        return it->second;
    }

    std::shared_ptr<DataHelper> models;

protected:
    void Start() override {
        models = NewModels();
        if (!IsInitialized()) Init();
    }
    std::unique_ptr<platform::ui::BaseItemViewsHolder> CreateViewsHolder(int itemIndex) override {
        auto holder = std::make_unique<platform::ui::BaseItemViewsHolder>();
        auto& prefab = Parameters.ItemPrefabs.at((*models)[itemIndex]->PrefabName());
        holder->Init(*prefab, &Parameters.Content->transform(), itemIndex, true, true);
        return holder;
    }
    bool IsRecyclable(platform::ui::BaseItemViewsHolder& holder, int index, float) override {
        if (!models || holder.ItemIndex < 0 || holder.ItemIndex >= models->Count()) return false;
        return (*models)[holder.ItemIndex]->PresenterType() == (*models)[index]->PresenterType();
    }
    void UpdateViewsHolder(platform::ui::BaseItemViewsHolder& holder) override {
        int i = holder.ItemIndex;
        if (!models || i < 0 || i >= models->Count() || !container_) return;
        auto& model = (*models)[i];
        auto view = holder.root->gameObject().template GetComponentInChildren<TView>(true);
        auto it = presenters_.find(i);
        if (it != presenters_.end()) {
            it->second->SetView(view);
            it->second->Dispose();
            it->second->BindData(model);
            return;
        }
        auto presenter = std::dynamic_pointer_cast<TPresenter>(model->PresenterType().create(*container_));
        if (!presenter) throw std::bad_cast();
        presenter->SetView(view);
        presenter->BindData(model);
        presenters_[i] = std::move(presenter);
    }

private:
    std::shared_ptr<DataHelper> NewModels() {
        auto* adapter = this;
        return std::make_shared<DataHelper>([adapter](int count, bool endEdge, bool keepVelocity) {
            adapter->ResetItems(count, endEdge, keepVelocity);
        });
    }
    std::shared_ptr<platform::di::DiContainer> container_;
    std::map<int, std::shared_ptr<TPresenter>> presenters_;
};

} // namespace ui
