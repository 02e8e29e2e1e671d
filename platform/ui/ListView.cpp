/*
 * Keeps row sizes and their cumulative start positions along one axis, and uses them to decide
 * which rows need a holder at the current scroll offset. Resets, drags, jumps and animated scrolls
 * all end in SetContentOffset, which clamps the offset, moves the content panel and calls
 * ComputeVisibility. That step retires holders that left the range, reuses or creates others, then
 * places and binds them. Init has to run before ResetItems. A shared flag, raised while holders
 * are created or bound, makes resets and size changes throw.
 */
#include "platform/ui/ListView.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

namespace platform::ui {

// The root and index are assigned before CollectViews runs, so an override can rely on both.
void BaseItemViewsHolder::Init(const GameObject& rootPrefab, Transform* parent, int itemIndex, bool activateRootGameObject,
                               bool callCollectViews) {
    GameObject& copy = Instantiate(rootPrefab, parent, false);
    root = EnsureRect(copy);
    ItemIndex = itemIndex;
    if (activateRootGameObject) copy.SetActive(true);
    if (callCollectViews) CollectViews();
}

ListViewBase::~ListViewBase() = default;

void ListViewBase::Start() { Init(); }

void ListViewBase::Init() {
    if (initialized_) return;
    auto& params = BaseParameters();
    params.InitIfNeeded();
    if (!params.Content) throw InvalidListOperation("The list view " + name() + " has no content panel");
    auto content = params.Content;
    // The panel is pinned to its start edge and stretched across the other axis, so its position
    // along the scroll axis depends on the offset alone.
    if (params.Horizontal) {
        content->anchorMin = {0, 0};
        content->anchorMax = {0, 1};
        content->pivot = {0, 0.5f};
    } else {
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
    }
    content->sizeDelta = {0, 0};
    content->SetAnchoredPosition({0, 0});
    // Set before the hook, so that OnInitialized can already call ResetItems, which throws on an
    // uninitialised list.
    initialized_ = true;
    OnInitialized();
}

void ListViewBase::ThrowIfComputingVisibility(const char* operation) const {
    if (computing_)
        throw InvalidListOperation(std::string(operation) +
                                   ": a forced refresh must not be called during a visibility computation or while "
                                   "a views holder is created or bound");
}

// Must follow every change to sizes_, since the other methods read starts_ without checking it.
// Sizes 100, 50, 100 with spacing 10 give starts 0, 110, 170 and a content size of 270: no spacing
// follows the last row.
void ListViewBase::Recompute() {
    auto& params = BaseParameters();
    starts_.resize(sizes_.size());
    float at = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        starts_[i] = at;
        at += sizes_[i] + params.ContentSpacing;
    }
    auto content = params.Content;
    content->sizeDelta = params.Horizontal ? Vector2{ContentSize(), 0} : Vector2{0, ContentSize()};
}

float ListViewBase::ContentSize() const {
    if (sizes_.empty()) return 0;
    return starts_.back() + sizes_.back();
}

float ListViewBase::ViewportSize() const {
    auto rt = GetComponent<RectTransform>();
    if (!rt) return 0;
    return IsHorizontal() ? rt->size().x : rt->size().y;
}

// The parameters are only read here; subclasses hand them out through one non-const hook.
bool ListViewBase::IsHorizontal() const { return const_cast<ListViewBase*>(this)->BaseParameters().Horizontal; }

float ListViewBase::ItemStart(int itemIndex) const { return starts_.at(static_cast<size_t>(itemIndex)); }

void ListViewBase::ResetItems(int itemsCount, bool contentPanelEndEdgeStationary, bool /*keepVelocity*/) {
    if (!initialized_) throw InvalidListOperation("ResetItems: the list view " + name() + " is not initialised");
    ThrowIfComputingVisibility("ResetItems");
    // Measured before the sizes are replaced. With content 1000 and offset 300 the distance is
    // 700; if the new content is 1200, keeping the end edge still gives offset 500.
    float fromEnd = ContentSize() - offset_;
    sizes_.assign(static_cast<size_t>(std::max(itemsCount, 0)), BaseParameters().DefaultItemSize);
    Recompute();
    // Every visible row shows its index anew.
    for (auto* h : visible_) recyclable_.push_back(h);
    // With no row counted as visible, the visibility pass binds each row in range again, even one
    // whose index did not change.
    visible_.clear();
    SetContentOffset(contentPanelEndEdgeStationary ? ContentSize() - fromEnd : offset_);
}

void ListViewBase::RequestChangeItemSizeAndUpdateLayout(int itemIndex, float requestedSize, bool itemEndEdgeStationary,
                                                        bool computeVisibility, bool /*correctItemPosition*/,
                                                        bool /*keepVelocity*/) {
    ThrowIfComputingVisibility("RequestChangeItemSizeAndUpdateLayout");
    // An index out of range throws here, before anything is modified.
    float before = sizes_.at(static_cast<size_t>(itemIndex));
    sizes_[static_cast<size_t>(itemIndex)] = requestedSize;
    Recompute();
    // Moving the offset by the growth keeps the row's end in place on screen: a row going from 100
    // to 140 adds 40.
    if (itemEndEdgeStationary) offset_ += requestedSize - before;
    for (auto* h : visible_) PlaceHolder(*h);
    if (computeVisibility) SetContentOffset(offset_);
}

void ListViewBase::SetContentOffset(float offset) {
    // Content shorter than the viewport gives a range of 0, which also keeps the clamp bounds in
    // order.
    float maxOffset = std::max(0.0f, ContentSize() - ViewportSize());
    float before = offset_;
    offset_ = std::clamp(offset, 0.0f, maxOffset);
    auto content = BaseParameters().Content;
    if (content) content->SetAnchoredPosition(BaseParameters().Horizontal ? Vector2{-offset_, 0} : Vector2{0, offset_});
    // Runs even when the offset is unchanged, because ResetItems depends on it to bind the rows
    // again.
    ComputeVisibility();
    if (offset_ != before) OnScrollPositionChanged(GetNormalizedPosition());
}

void ListViewBase::ScrollTo(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= GetItemsCount()) return;
    SetContentOffset(ItemStart(itemIndex));
}

void ListViewBase::SetNormalizedPosition(float normalized) {
    float maxOffset = std::max(0.0f, ContentSize() - ViewportSize());
    float fromStart = std::clamp(normalized, 0.0f, 1.0f);
    // A vertical list counts from the bottom: with content 1000 and viewport 400, a position of
    // 0.25 becomes 0.75 * 600 = offset 450.
    SetContentOffset((BaseParameters().Horizontal ? fromStart : 1.0f - fromStart) * maxOffset);
}

double ListViewBase::GetNormalizedPosition() const {
    bool horizontal = IsHorizontal();
    float maxOffset = std::max(0.0f, ContentSize() - ViewportSize());
    // When nothing can scroll, the list counts as being at its start: 0 if horizontal, 1 if
    // vertical.
    double fromStart = maxOffset > 0 ? static_cast<double>(offset_) / maxOffset : 0.0;
    return horizontal ? fromStart : 1.0 - fromStart;
}

bool ListViewBase::SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart,
                                  float normalizedPositionOfItemPivotToUse, std::function<bool(float)> onProgress,
                                  std::function<void()> onDone, bool overrideCurrentScrollingAnimation) {
    if (smoothScroll_.active && !overrideCurrentScrollingAnimation) return false;
    if (itemIndex < 0 || itemIndex >= GetItemsCount()) return false;
    float maxOffset = std::max(0.0f, ContentSize() - ViewportSize());
    // For a row starting at 500 with size 100, item point 0.5 and viewport point 0.5 of 400, the
    // target is 500 + 50 - 200 = 350.
    float target = ItemStart(itemIndex) + normalizedPositionOfItemPivotToUse * GetItemSize(itemIndex) -
                   normalizedOffsetFromViewportStart * ViewportSize();
    // Overriding a running animation discards its callbacks without calling its onDone. The target
    // is fixed here and does not follow later size changes.
    smoothScroll_ = {true, offset_, std::clamp(target, 0.0f, maxOffset), std::max(duration, 0.0f), 0, std::move(onProgress),
                     std::move(onDone)};
    // A zero duration arrives on the next frame, as any other animation would.
    return true;
}

void ListViewBase::Update() {
    if (!smoothScroll_.active) return;
    auto& scroll = smoothScroll_;
    scroll.elapsed += Time::unscaledDeltaTime();
    float progress = scroll.duration > 0 ? std::min(1.0f, scroll.elapsed / scroll.duration) : 1.0f;
    // Eases out, as a hand-flicked list slows down.
    float eased = 1.0f - (1.0f - progress) * (1.0f - progress);
    SetContentOffset(scroll.from + (scroll.to - scroll.from) * eased);
    // The callback sees the linear progress, not the eased one, after the offset has moved.
    // Stopping here leaves the list where it is and skips onDone.
    if (scroll.onProgress && !scroll.onProgress(progress)) {
        scroll.active = false;
        return;
    }
    if (progress >= 1.0f) {
        scroll.active = false;
        // The animation is ended and its callback moved out first, so onDone can start another
        // scroll without overriding and without destroying the function that is running.
        auto done = std::move(scroll.onDone);
        if (done) done();
    }
}

// Position and size come from holder.ItemIndex, so the index must be set before this call.
void ListViewBase::PlaceHolder(BaseItemViewsHolder& holder) {
    auto rt = holder.root;
    if (!rt) return;
    if (rt->transform().parent() != &BaseParameters().Content->transform())
        rt->transform().SetParent(&BaseParameters().Content->transform(), false);
    float size = sizes_.at(static_cast<size_t>(holder.ItemIndex));
    if (BaseParameters().Horizontal) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {size, 0};
        rt->SetAnchoredPosition({ItemStart(holder.ItemIndex), 0});
        return;
    }
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, size};
    // Negative because y grows upward while rows run down from the top edge.
    rt->SetAnchoredPosition({0, -ItemStart(holder.ItemIndex)});
}

void ListViewBase::ComputeVisibility() {
    // A nested call, such as a binding that scrolls, returns here, so the row lists are not
    // changed in the middle of a pass.
    if (!initialized_ || computing_) return;
    computing_ = true;
    // Lowers the flag on scope exit, even if creating or binding a holder throws.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{computing_};

    int count = GetItemsCount();
    // This empty range makes an empty list retire its visible rows and skip the binding loop.
    int first = 0, last = -1;
    if (count > 0) {
        float top = offset_, bottom = offset_ + ViewportSize();
        // The first row whose end lies below the top edge, the last whose start lies above the bottom.
        auto firstIt = std::upper_bound(starts_.begin(), starts_.end(), top);
        // With rows of 100, no spacing, offset 150 and viewport 250, the first start above 150 is
        // row 2, so the first row is 1. The last start below 400 is row 3, so rows 1 to 3 are
        // shown.
        first = std::max(0, static_cast<int>(firstIt - starts_.begin()) - 1);
        // The top edge may lie in the spacing after this row, in which case the next row is the
        // first one visible.
        if (starts_[static_cast<size_t>(first)] + sizes_[static_cast<size_t>(first)] <= top && first + 1 < count) ++first;
        auto lastIt = std::lower_bound(starts_.begin(), starts_.end(), bottom);
        last = std::max(first, static_cast<int>(lastIt - starts_.begin()) - 1);
        int buffer = std::max(0, BaseParameters().BufferItems);
        first = std::max(0, first - buffer);
        last = std::min(count - 1, last + buffer);
    }

    // Rows that left the range become recyclable.
    std::vector<BaseItemViewsHolder*> keep;
    for (auto* h : visible_) {
        if (h->ItemIndex >= first && h->ItemIndex <= last) keep.push_back(h);
        else {
            h->root->gameObject().SetActive(false);
            recyclable_.push_back(h);
        }
    }
    visible_ = std::move(keep);
    // Catches the rows ResetItems handed over while they were still active.
    for (auto* h : recyclable_)
        if (h->root && h->root->gameObject().activeSelf()) h->root->gameObject().SetActive(false);

    for (int index = first; index <= last; ++index) {
        bool shown = std::any_of(visible_.begin(), visible_.end(), [&](auto* h) { return h->ItemIndex == index; });
        if (shown) continue;
        BaseItemViewsHolder* holder = nullptr;
        float size = sizes_[static_cast<size_t>(index)];
        // Takes the first holder the subclass accepts. Its ItemIndex is still the previous one
        // while it is being asked.
        for (auto it = recyclable_.begin(); it != recyclable_.end(); ++it)
            if (IsBaseRecyclable(**it, index, size)) {
                holder = *it;
                recyclable_.erase(it);
                break;
            }
        if (!holder) {
            auto created = CreateBaseViewsHolder(index);
            holder = created.get();
            // holders_ owns the holder; the raw pointers in the other lists stay valid when this
            // vector grows.
            holders_.push_back(std::move(created));
        }
        holder->ItemIndex = index;
        if (holder->root) holder->root->gameObject().SetActive(true);
        PlaceHolder(*holder);
        // Listed before binding, so a lookup by index made during the bind already finds this
        // holder.
        visible_.push_back(holder);
        UpdateBaseViewsHolder(*holder);
    }
    // New rows were appended: scrolling back can leave 3, 4, 2, which must become 2, 3, 4.
    std::sort(visible_.begin(), visible_.end(), [](auto* a, auto* b) { return a->ItemIndex < b->ItemIndex; });
}

void ListViewBase::ForceUpdateViewsHolderIfVisible(int itemIndex) {
    if (auto* h = GetBaseItemViewsHolderIfVisible(itemIndex)) {
        // Raises the same flag as a visibility pass, so a reset attempted from inside the binding
        // throws.
        computing_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{computing_};
        UpdateBaseViewsHolder(*h);
    }
}

BaseItemViewsHolder* ListViewBase::GetBaseItemViewsHolderIfVisible(int itemIndex) const {
    for (auto* h : visible_)
        if (h->ItemIndex == itemIndex) return h;
    return nullptr;
}

std::vector<BaseItemViewsHolder*> ListViewBase::VisibleHolders() const { return visible_; }

void ListViewBase::OnBeginDrag(PointerEventData&) {}
// Screen y grows upward: dragging up moves the content up, further down the list. Dragging a
// horizontal list to the left moves further along it.
void ListViewBase::OnDrag(PointerEventData& eventData) {
    // The clamp in SetContentOffset stops a drag at either end of the list.
    SetContentOffset(offset_ + (BaseParameters().Horizontal ? -eventData.delta.x : eventData.delta.y));
}
void ListViewBase::OnEndDrag(PointerEventData&) {}

} // namespace platform::ui
