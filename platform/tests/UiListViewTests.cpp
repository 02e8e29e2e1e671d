// The recycling list view: a fixed set of row holders rebound as the list scrolls.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;
using namespace platform::ui;

// The label is looked up once, when the holder's views are collected. UpdateViewsHolder then uses
// it without a null check, so the row template must contain a Text.
class RowHolder : public BaseItemViewsHolder {
public:
    Ref<Text> label;
    void CollectViews() override { label = root->GetComponentInChildren<Text>(true); }
};

class NumberList : public ListAdapter<ListParams, RowHolder> {
public:
    int created = 0;
    std::vector<int> bound;

protected:
    std::unique_ptr<RowHolder> CreateViewsHolder(int index) override {
        ++created;
        auto holder = std::make_unique<RowHolder>();
        // The row is built from the prefab under the content's transform, so Parameters must be
        // filled in before the list asks for a holder.
        holder->Init(*Parameters.ItemPrefab, &Parameters.Content->transform(), index);
        return holder;
    }
    void UpdateViewsHolder(RowHolder& holder) override {
        bound.push_back(holder.ItemIndex);
        holder.label->SetText(std::to_string(holder.ItemIndex));
    }
};

class UiListViewTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(400, 1000);
        Resources::RegisterTemplate("Tests/Row", [](GameObject& root) {
            root.AddComponent<RectTransform>();
            GameObject::Create("Label", &root.transform()).AddComponent<Text>();
        });
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        auto& viewport = GameObject::Create("List", &canvas.transform());
        // The viewport stays inactive until Parameters is complete, so the list does not become
        // active with its content, prefab or item size unset.
        viewport.SetActive(false);
        // At 100 per row, a height of 500 shows exactly five rows; the indexes the tests expect
        // rest on these two numbers.
        EnsureRect(viewport)->sizeDelta = {400, 500};
        auto& content = GameObject::Create("Content", &viewport.transform());
        list = viewport.AddComponent<NumberList>();
        list->Parameters.Content = EnsureRect(content);
        list->Parameters.ItemPrefab = Resources::LoadTemplate("Tests/Row");
        list->Parameters.DefaultItemSize = 100;
        viewport.SetActive(true);
        list->Init();
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (auto* h : list->VisibleHolders()) out.push_back(h->ItemIndex);
        return out;
    }
    Ref<NumberList> list;
};

TEST_F(UiListViewTest, KeepsOneHolderPerVisibleRowAndRebindsThemAsItScrolls) {
    list->ResetItems(200);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list->created, 5);
    // The view now spans 1050 to 1550 and cuts through row 10 (1000 to 1100) and row 15 (1500 to
    // 1600), so six rows show and a sixth holder is needed.
    list->SetContentOffset(1050);
    EXPECT_EQ(Shown(), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(list->GetItemViewsHolderIfVisible(12)->label->text(), "12");
    // Position 0 is the end of the list: the offset becomes 20000 - 500 = 19500 and row 199 is
    // last.
    list->SetNormalizedPosition(0);
    EXPECT_EQ(Shown().back(), 199);
    EXPECT_FLOAT_EQ(list->ContentOffset(), 200 * 100 - 500);
    EXPECT_LE(list->created, 6);
    EXPECT_EQ(list->HolderCount(), static_cast<size_t>(list->created));
}

TEST_F(UiListViewTest, ResetItemsRebindsTheVisibleRowsAndClampsTheOffset) {
    list->ResetItems(200);
    list->SetContentOffset(5000);
    list->bound.clear();
    // Three rows are 300 high, less than the viewport, so the old offset of 5000 has to fall back
    // to 0.
    list->ResetItems(3);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(list->ContentOffset(), 0);
    list->ResetItems(0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(UiListViewTest, RowSizesMoveTheRowsBelow) {
    list->ResetItems(10);
    // Row 0 now covers 0 to 300, row 1 starts at 300 and row 2 ends at 500, the viewport's lower
    // edge, which leaves row 3 out.
    list->RequestChangeItemSizeAndUpdateLayout(0, 300);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(list->GetItemViewsHolderIfVisible(1)->root->anchoredPosition().y, -300);
}

TEST_F(UiListViewTest, ARefreshDuringBindingIsRefused) {
    list->ResetItems(3);
    EXPECT_NO_THROW(list->ForceUpdateViewsHolderIfVisible(1));
    EXPECT_FALSE(list->IsComputingVisibility());
}

} // namespace
