// List and grid adapters: join the recycling list view to item presenters. An adapter keeps one
// item presenter per model index, made through the container the first time that index's row is
// shown, and every time the list view shows a model in a row it hands that row's view to the
// presenter of the model's index and binds the model.
#pragma once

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

template <class TModel, class TView, class TPresenter>
class BasicListAdapter : public platform::ui::ListAdapter<platform::ui::ListParams, ListItemHolder> {
public:
    BasicListAdapter() = default;
    // A copy of a view template's list starts with no models and no presenters.
    BasicListAdapter(const BasicListAdapter& other) : ListAdapter(other) {}
    using DataHelper = platform::ui::SimpleDataHelper<TModel>;

    DataHelper& Models() { return *models_; }
    void SetModels(std::shared_ptr<DataHelper> models) { models_ = std::move(models); }

    // Refills the adapter with new models, dropping the presenters it held.
    platform::Task<> InitItemAdapter(std::vector<TModel> modelList, std::shared_ptr<platform::di::DiContainer> container) {
        platform::Ref<BasicListAdapter> self(this);
        container_ = std::move(container);
        models_ = NewModels();
        presenters_.DisposeAll();
        if (!IsInitialized()) {
            auto* adapter = this;
            auto ready = [adapter] { return adapter->IsInitialized(); };
            co_await platform::WaitUntil(ready);
            if (!self) co_return;
        }
        ResetItems(0, false, false);
        models_->ResetItems(std::move(modelList));
    }

    std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const { return presenters_.At(index); }
    std::vector<std::shared_ptr<TPresenter>> GetPresenters() const { return presenters_.All(); }

    void ForceUpdateFullVisibleItems() {
        ThrowIfComputingVisibility("ForceUpdateFullVisibleItems");
        for (int index : presenters_.Indices()) ForceUpdateViewsHolderIfVisible(index);
    }

protected:
    void Start() override {
        models_ = NewModels();
        ListAdapter::Start();
    }
    std::unique_ptr<ListItemHolder> CreateViewsHolder(int itemIndex) override {
        auto holder = std::make_unique<ListItemHolder>();
        holder->Init(*Parameters.ItemPrefab, &Parameters.Content->transform(), itemIndex, true, true);
        return holder;
    }
    void UpdateViewsHolder(ListItemHolder& holder) override {
        int i = holder.ItemIndex;
        if (!models_ || i < 0 || i >= models_->Count() || !container_) return;
        auto view = holder.root->gameObject().template GetComponentInChildren<TView>(true);
        presenters_.Bind(i, (*models_)[i], view, *container_);
    }

private:
    std::shared_ptr<DataHelper> NewModels() {
        auto* adapter = this;
        return std::make_shared<DataHelper>([adapter](int count, bool endEdge, bool keepVelocity) {
            adapter->ResetItems(count, endEdge, keepVelocity);
        });
    }

    std::shared_ptr<DataHelper> models_;
    std::shared_ptr<platform::di::DiContainer> container_;
    detail::PresenterSlots<TModel, TView, TPresenter> presenters_;
};

template <class TModel, class TView, class TPresenter>
class BasicGridAdapter : public platform::ui::GridAdapter<platform::ui::GridParams, GridItemHolder> {
public:
    BasicGridAdapter() = default;
    BasicGridAdapter(const BasicGridAdapter& other) : GridAdapter(other) {}
    using DataHelper = platform::ui::SimpleDataHelper<TModel>;

    DataHelper& Models() { return *models_; }

    platform::Task<> InitItemAdapter(std::vector<TModel> modelList, std::shared_ptr<platform::di::DiContainer> container) {
        platform::Ref<BasicGridAdapter> self(this);
        container_ = std::move(container);
        models_ = NewModels();
        presenters_.DisposeAll();
        if (!IsInitialized()) {
            auto* adapter = this;
            auto ready = [adapter] { return adapter->IsInitialized(); };
            co_await platform::WaitUntil(ready);
            if (!self) co_return;
        }
        ResetItems(0, false, false);
        models_->ResetItems(std::move(modelList));
    }

    std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const { return presenters_.At(index); }
    std::vector<std::shared_ptr<TPresenter>> GetPresenters() const { return presenters_.All(); }

    void ForceUpdateFullVisibleItems() {
        ThrowIfComputingVisibility("ForceUpdateFullVisibleItems");
        int perRow = std::max(1, Parameters.CellsPerRow);
        int lastRow = -1;
        for (int index : presenters_.Indices()) {
            int row = index / perRow;
            if (row == lastRow) continue;
            lastRow = row;
            ForceUpdateRowIfVisible(row);
        }
    }

protected:
    void Start() override {
        models_ = NewModels();
        GridAdapter::Start();
    }
    void UpdateCellViewsHolder(GridItemHolder& cell) override {
        int i = cell.ItemIndex;
        if (!models_ || i < 0 || i >= models_->Count() || !container_) return;
        auto view = cell.root->gameObject().template GetComponentInChildren<TView>(true);
        presenters_.Bind(i, (*models_)[i], view, *container_);
    }

private:
    std::shared_ptr<DataHelper> NewModels() {
        auto* adapter = this;
        return std::make_shared<DataHelper>([adapter](int count, bool endEdge, bool keepVelocity) {
            adapter->ResetItems(count, endEdge, keepVelocity);
        });
    }

    std::shared_ptr<DataHelper> models_;
    std::shared_ptr<platform::di::DiContainer> container_;
    detail::PresenterSlots<TModel, TView, TPresenter> presenters_;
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
