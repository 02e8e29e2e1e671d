// The recycling scroll-list view: shows a long vertical list (or a grid, rows of cells) through a
// fixed set of row holders, as many as fit in the viewport, re-binding them to other item indices
// as the list scrolls. Subclasses create a holder for an index, bind a holder to its index and may
// refuse a holder for an index (IsRecyclable). The scroll position is the content offset from the
// top in pixels; the player scrolls by dragging, tests set it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// A row (or cell) object shown for one item index.
class BaseItemViewsHolder {
public:
    virtual ~BaseItemViewsHolder() = default;
    int ItemIndex = -1;
    Ref<RectTransform> root;

    // Copies `rootPrefab` under `parent`, remembers `itemIndex`, optionally activates the copy and
    // collects its views.
    void Init(const GameObject& rootPrefab, Transform* parent, int itemIndex, bool activateRootGameObject = true,
              bool callCollectViews = true);
    // Finds the views of the row object; runs once, after the copy is made.
    virtual void CollectViews() {}
};

// Raised by the list view for calls it cannot honour in its present state.
class InvalidListOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct BaseParams {
    // The panel the rows are laid on; the viewport is the list view's own rectangle.
    Ref<RectTransform> Content;
    float DefaultItemSize = 100.0f;
    float ContentSpacing = 0.0f;
    // Rows kept beyond the visible ones at each edge.
    int BufferItems = 0;
    // Lays the rows out left to right instead of top to bottom; the offset then runs from the left.
    bool Horizontal = false;
    virtual ~BaseParams() = default;
    // Runs once before the list is used.
    virtual void InitIfNeeded() {}
};

struct ListParams : BaseParams {
    // The row template.
    Ref<GameObject> ItemPrefab;
};

// The untyped core: sizes, scroll position, visibility and holder recycling.
class ListViewBase : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    ListViewBase() = default;
    // A copy (of a view template) takes the settings of its subclass, none of the rows or state.
    ListViewBase(const ListViewBase& other) : Component(other), IBeginDragHandler(other), IDragHandler(other), IEndDragHandler(other) {}
    ~ListViewBase() override;

    bool IsInitialized() const { return initialized_; }
    // Prepares the list once (done on start); the item count is 0 afterwards.
    void Init();

    int GetItemsCount() const { return static_cast<int>(sizes_.size()); }
    // Every row goes back to the default size; visible rows are bound again.
    void ResetItems(int itemsCount, bool contentPanelEndEdgeStationary = false, bool keepVelocity = false);
    // Sets one row's size and lays the list out again.
    void RequestChangeItemSizeAndUpdateLayout(int itemIndex, float requestedSize, bool itemEndEdgeStationary = false,
                                              bool computeVisibility = true, bool correctItemPosition = true,
                                              bool keepVelocity = false);
    float GetItemSize(int itemIndex) const { return sizes_.at(static_cast<size_t>(itemIndex)); }
    // Binds the holder showing `itemIndex` again, when that row is visible.
    void ForceUpdateViewsHolderIfVisible(int itemIndex);
    // True while visibility is computed, which includes creating and binding holders.
    bool IsComputingVisibility() const { return computing_; }
    // Throws InvalidListOperation while IsComputingVisibility.
    void ThrowIfComputingVisibility(const char* operation) const;

    // Scrolling: the content offset from the top, clamped to the scrollable range.
    float ContentOffset() const { return offset_; }
    void SetContentOffset(float offset);
    void ScrollTo(int itemIndex);
    // Vertical lists: 1 at the top, 0 at the bottom. Horizontal lists: 0 at the first item's
    // edge, 1 at the last's.
    void SetNormalizedPosition(float normalized);
    double GetNormalizedPosition() const;
    // Scrolls over `duration` seconds of unscaled time until `itemIndex`'s point at
    // `normalizedPositionOfItemPivotToUse` (0 its start, 1 its end) stands at
    // `normalizedOffsetFromViewportStart` of the viewport. `onProgress` gets the progress from 0
    // to 1 each frame and stops the animation by returning false; `onDone` runs when it arrives.
    // While another animation runs, returns false and does nothing unless told to override it.
    bool SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart = 0,
                        float normalizedPositionOfItemPivotToUse = 0, std::function<bool(float)> onProgress = {},
                        std::function<void()> onDone = {}, bool overrideCurrentScrollingAnimation = false);
    bool IsSmoothScrolling() const { return smoothScroll_.active; }
    float ContentSize() const;
    float ViewportSize() const;

    // The holders in use, in item order, and every holder made so far.
    std::vector<BaseItemViewsHolder*> VisibleHolders() const;
    size_t HolderCount() const { return holders_.size(); }
    BaseItemViewsHolder* GetBaseItemViewsHolderIfVisible(int itemIndex) const;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    virtual BaseParams& BaseParameters() = 0;
    virtual std::unique_ptr<BaseItemViewsHolder> CreateBaseViewsHolder(int itemIndex) = 0;
    virtual void UpdateBaseViewsHolder(BaseItemViewsHolder& holder) = 0;
    virtual bool IsBaseRecyclable(BaseItemViewsHolder&, int /*indexOfItemThatWillBecomeVisible*/, float /*sizeOfItem*/) {
        return true;
    }
    virtual void OnInitialized() {}
    // Runs after every change of the scroll position, with the new normalised position.
    virtual void OnScrollPositionChanged(double /*normalizedPosition*/) {}

    void Start() override;
    void Update() override;
    void ComputeVisibility();
    void PlaceHolder(BaseItemViewsHolder& holder);
    float ItemStart(int itemIndex) const;

private:
    void Recompute();
    bool IsHorizontal() const;

    bool initialized_ = false;
    bool computing_ = false;
    float offset_ = 0;
    std::vector<float> sizes_;
    std::vector<float> starts_;
    std::vector<std::unique_ptr<BaseItemViewsHolder>> holders_;
    // Indices into holders_: visible ones (by item index) and recyclable ones.
    std::vector<BaseItemViewsHolder*> visible_;
    std::vector<BaseItemViewsHolder*> recyclable_;
    struct SmoothScroll {
        bool active = false;
        float from = 0, to = 0, duration = 0, elapsed = 0;
        std::function<bool(float)> onProgress;
        std::function<void()> onDone;
    } smoothScroll_;
};

// A list of one row template, with typed holders.
template <class TParams, class THolder>
class ListAdapter : public ListViewBase {
public:
    TParams Parameters;
    THolder* GetItemViewsHolderIfVisible(int itemIndex) const {
        return static_cast<THolder*>(GetBaseItemViewsHolderIfVisible(itemIndex));
    }

protected:
    virtual std::unique_ptr<THolder> CreateViewsHolder(int itemIndex) = 0;
    virtual void UpdateViewsHolder(THolder& holder) = 0;
    virtual bool IsRecyclable(THolder&, int, float) { return true; }

private:
    BaseParams& BaseParameters() final { return Parameters; }
    std::unique_ptr<BaseItemViewsHolder> CreateBaseViewsHolder(int itemIndex) final { return CreateViewsHolder(itemIndex); }
    void UpdateBaseViewsHolder(BaseItemViewsHolder& holder) final { UpdateViewsHolder(static_cast<THolder&>(holder)); }
    bool IsBaseRecyclable(BaseItemViewsHolder& holder, int index, float size) final {
        return IsRecyclable(static_cast<THolder&>(holder), index, size);
    }
};

struct GridParams : BaseParams {
    Ref<GameObject> CellPrefab;
    int CellsPerRow = 3;
};

// One row of a grid: a plain row object holding CellsPerRow cells.
template <class TCellHolder>
class CellGroupViewsHolder : public BaseItemViewsHolder {
public:
    std::vector<std::unique_ptr<TCellHolder>> Cells;
};

// A grid: rows of cells, each cell a holder of its own bound to a cell index. The item count of
// the grid is its cell count.
template <class TParams, class TCellHolder>
class GridAdapter : public ListViewBase {
public:
    GridAdapter() = default;
    GridAdapter(const GridAdapter& other) : ListViewBase(other), Parameters(other.Parameters) {}
    TParams Parameters;

    int GetCellsCount() const { return cellsCount_; }
    void ResetItems(int cellsCount, bool contentPanelEndEdgeStationary = false, bool keepVelocity = false) {
        cellsCount_ = cellsCount;
        int perRow = std::max(1, Parameters.CellsPerRow);
        ListViewBase::ResetItems((cellsCount + perRow - 1) / perRow, contentPanelEndEdgeStationary, keepVelocity);
    }
    // Binds every cell of the row again, when that row is visible.
    void ForceUpdateRowIfVisible(int rowIndex) {
        ThrowIfComputingVisibility("ForceUpdateRowIfVisible");
        ForceUpdateViewsHolderIfVisible(rowIndex);
    }
    TCellHolder* GetCellViewsHolderIfVisible(int cellIndex) const {
        int perRow = std::max(1, Parameters.CellsPerRow);
        auto* row = static_cast<CellGroupViewsHolder<TCellHolder>*>(GetBaseItemViewsHolderIfVisible(cellIndex / perRow));
        return row ? row->Cells[static_cast<size_t>(cellIndex % perRow)].get() : nullptr;
    }

protected:
    virtual void UpdateCellViewsHolder(TCellHolder& cell) = 0;

private:
    BaseParams& BaseParameters() final { return Parameters; }
    std::unique_ptr<BaseItemViewsHolder> CreateBaseViewsHolder(int rowIndex) final {
        auto row = std::make_unique<CellGroupViewsHolder<TCellHolder>>();
        auto& object = GameObject::Create("Row", &Parameters.Content->transform());
        row->root = EnsureRect(object);
        row->ItemIndex = rowIndex;
        int perRow = std::max(1, Parameters.CellsPerRow);
        for (int i = 0; i < perRow; ++i) {
            auto cell = std::make_unique<TCellHolder>();
            cell->Init(*Parameters.CellPrefab, &object.transform(), rowIndex * perRow + i);
            auto rt = cell->root;
            rt->anchorMin = {static_cast<float>(i) / perRow, 0};
            rt->anchorMax = {static_cast<float>(i + 1) / perRow, 1};
            rt->sizeDelta = {0, 0};
            rt->SetAnchoredPosition({0, 0});
            row->Cells.push_back(std::move(cell));
        }
        return row;
    }
    void UpdateBaseViewsHolder(BaseItemViewsHolder& holder) final {
        auto& row = static_cast<CellGroupViewsHolder<TCellHolder>&>(holder);
        int perRow = std::max(1, Parameters.CellsPerRow);
        for (int i = 0; i < perRow; ++i) {
            auto& cell = *row.Cells[static_cast<size_t>(i)];
            cell.ItemIndex = row.ItemIndex * perRow + i;
            bool shown = cell.ItemIndex < cellsCount_;
            cell.root->gameObject().SetActive(shown);
            if (shown) UpdateCellViewsHolder(cell);
        }
    }

    int cellsCount_ = 0;
};

// A model list bound to a list view: resetting it resets the view's item count to match.
template <class T>
class SimpleDataHelper {
public:
    explicit SimpleDataHelper(std::function<void(int count, bool endEdgeStationary, bool keepVelocity)> reset)
        : reset_(std::move(reset)) {}
    int Count() const { return static_cast<int>(items_.size()); }
    const T& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<T>& List() const { return items_; }
    void ResetItems(std::vector<T> items, bool contentPanelEndEdgeStationary = false, bool keepVelocity = false) {
        items_ = std::move(items);
        reset_(Count(), contentPanelEndEdgeStationary, keepVelocity);
    }

private:
    std::function<void(int, bool, bool)> reset_;
    std::vector<T> items_;
};

} // namespace platform::ui
