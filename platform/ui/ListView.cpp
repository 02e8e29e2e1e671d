#include "platform/ui/ListView.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace platform::ui {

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
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    content->SetAnchoredPosition({0, 0});
    initialized_ = true;
    OnInitialized();
}

void ListViewBase::ThrowIfComputingVisibility(const char* operation) const {
    if (computing_)
        throw InvalidListOperation(std::string(operation) +
                                   ": a forced refresh must not be called during a visibility computation or while "
                                   "a views holder is created or bound");
}

void ListViewBase::Recompute() {
    auto& params = BaseParameters();
    starts_.resize(sizes_.size());
    float at = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        starts_[i] = at;
        at += sizes_[i] + params.ContentSpacing;
    }
    auto content = params.Content;
    content->sizeDelta = {0, ContentSize()};
}

float ListViewBase::ContentSize() const {
    if (sizes_.empty()) return 0;
    return starts_.back() + sizes_.back();
}

float ListViewBase::ViewportSize() const {
    auto rt = GetComponent<RectTransform>();
    return rt ? rt->size().y : 0;
}

float ListViewBase::ItemStart(int itemIndex) const { return starts_.at(static_cast<size_t>(itemIndex)); }

void ListViewBase::ResetItems(int itemsCount, bool contentPanelEndEdgeStationary, bool /*keepVelocity*/) {
    if (!initialized_) throw InvalidListOperation("ResetItems: the list view " + name() + " is not initialised");
    ThrowIfComputingVisibility("ResetItems");
    float fromEnd = ContentSize() - offset_;
    sizes_.assign(static_cast<size_t>(std::max(itemsCount, 0)), BaseParameters().DefaultItemSize);
    Recompute();
    // Every visible row shows its index anew.
    for (auto* h : visible_) recyclable_.push_back(h);
    visible_.clear();
    SetContentOffset(contentPanelEndEdgeStationary ? ContentSize() - fromEnd : offset_);
}

void ListViewBase::RequestChangeItemSizeAndUpdateLayout(int itemIndex, float requestedSize, bool itemEndEdgeStationary,
                                                        bool computeVisibility, bool /*correctItemPosition*/,
                                                        bool /*keepVelocity*/) {
    ThrowIfComputingVisibility("RequestChangeItemSizeAndUpdateLayout");
    float before = sizes_.at(static_cast<size_t>(itemIndex));
    sizes_[static_cast<size_t>(itemIndex)] = requestedSize;
    Recompute();
    if (itemEndEdgeStationary) offset_ += requestedSize - before;
    for (auto* h : visible_) PlaceHolder(*h);
    if (computeVisibility) SetContentOffset(offset_);
}

void ListViewBase::SetContentOffset(float offset) {
    float maxOffset = std::max(0.0f, ContentSize() - ViewportSize());
    offset_ = std::clamp(offset, 0.0f, maxOffset);
    auto content = BaseParameters().Content;
    if (content) content->SetAnchoredPosition({0, offset_});
    ComputeVisibility();
}

void ListViewBase::ScrollTo(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= GetItemsCount()) return;
    SetContentOffset(ItemStart(itemIndex));
}

void ListViewBase::SetNormalizedPosition(float normalized) {
    float maxOffset = std::max(0.0f, ContentSize() - ViewportSize());
    SetContentOffset((1.0f - std::clamp(normalized, 0.0f, 1.0f)) * maxOffset);
}

void ListViewBase::PlaceHolder(BaseItemViewsHolder& holder) {
    auto rt = holder.root;
    if (!rt) return;
    if (rt->transform().parent() != &BaseParameters().Content->transform())
        rt->transform().SetParent(&BaseParameters().Content->transform(), false);
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, sizes_.at(static_cast<size_t>(holder.ItemIndex))};
    rt->SetAnchoredPosition({0, -ItemStart(holder.ItemIndex)});
}

void ListViewBase::ComputeVisibility() {
    if (!initialized_ || computing_) return;
    computing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{computing_};

    int count = GetItemsCount();
    int first = 0, last = -1;
    if (count > 0) {
        float top = offset_, bottom = offset_ + ViewportSize();
        // The first row whose end lies below the top edge, the last whose start lies above the bottom.
        auto firstIt = std::upper_bound(starts_.begin(), starts_.end(), top);
        first = std::max(0, static_cast<int>(firstIt - starts_.begin()) - 1);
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
    for (auto* h : recyclable_)
        if (h->root && h->root->gameObject().activeSelf()) h->root->gameObject().SetActive(false);

    for (int index = first; index <= last; ++index) {
        bool shown = std::any_of(visible_.begin(), visible_.end(), [&](auto* h) { return h->ItemIndex == index; });
        if (shown) continue;
        BaseItemViewsHolder* holder = nullptr;
        float size = sizes_[static_cast<size_t>(index)];
        for (auto it = recyclable_.begin(); it != recyclable_.end(); ++it)
            if (IsBaseRecyclable(**it, index, size)) {
                holder = *it;
                recyclable_.erase(it);
                break;
            }
        if (!holder) {
            auto created = CreateBaseViewsHolder(index);
            holder = created.get();
            holders_.push_back(std::move(created));
        }
        holder->ItemIndex = index;
        if (holder->root) holder->root->gameObject().SetActive(true);
        PlaceHolder(*holder);
        visible_.push_back(holder);
        UpdateBaseViewsHolder(*holder);
    }
    std::sort(visible_.begin(), visible_.end(), [](auto* a, auto* b) { return a->ItemIndex < b->ItemIndex; });
}

void ListViewBase::ForceUpdateViewsHolderIfVisible(int itemIndex) {
    if (auto* h = GetBaseItemViewsHolderIfVisible(itemIndex)) {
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
// Screen y grows upward: dragging up moves the content up, further down the list.
void ListViewBase::OnDrag(PointerEventData& eventData) { SetContentOffset(offset_ + eventData.delta.y); }
void ListViewBase::OnEndDrag(PointerEventData&) {}

} // namespace platform::ui
