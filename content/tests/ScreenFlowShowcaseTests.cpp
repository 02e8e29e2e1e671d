// The showcase scene driven as a player would: touches through the input dispatcher reach the
// right buttons and rows, scrolling rebinds rows with the right models, and transitions switch
// input off while they play.
#include <gtest/gtest.h>

#include "content/ui/ScreenFlowContent.h"
#include "foundation/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/ui/EventSystem.h"
#include "ui/popups/NotificationPopup.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

using namespace content;
using platform::FrameLoop;
using platform::Input;
using platform::Vector2;

class ShowcaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::ProjectContext::Reset();
        platform::Screen::SetResolution(1080, 1920);
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        RegisterScreenFlowTypes(registry);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        RegisterScreenFlowContent(catalog);
        platform::ProjectContext::AddInstallStep(InstallScreenFlowProject);
        platform::SceneManager::LoadScene(ShowcaseSceneName);
        ui::SceneDirector::CurrentSceneName = ShowcaseSceneName;
        manager = platform::ProjectContext::Container().Resolve<ui::ScreenManager>();
    }
    void TearDown() override {
        manager.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        ui::SceneDirector::CurrentSceneName.clear();
    }
    template <class T>
    static void Finish(const platform::Task<T>& task) {
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }
    // A tap: finger down, then up, one frame each, and a frame for the dispatcher to see the end.
    static void Tap(Vector2 at) {
        Input::BeginTouch(1, at);
        Input::EndTouch(1, at);
        FrameLoop::Main().RunFrames(3);
    }
    static void Swipe(Vector2 from, Vector2 to, int steps) {
        Input::BeginTouch(2, from);
        FrameLoop::Main().RunFrame();
        for (int i = 1; i <= steps; ++i) {
            Input::MoveTouch(2, from + (to - from) * (static_cast<float>(i) / steps));
            FrameLoop::Main().RunFrame();
        }
        Input::EndTouch(2, to);
        FrameLoop::Main().RunFrames(2);
    }
    static bool InputOn() { return static_cast<bool>(platform::ui::EventSystem::current()); }
    // The screen centre of a row holder's body.
    static Vector2 CentreOf(const platform::ui::BaseItemViewsHolder& holder) {
        auto corners = holder.root->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    std::shared_ptr<ui::ScreenManager> manager;
    platform::ConsoleCapture console;
};

TEST_F(ShowcaseTest, AScreenWithAListAPopupAndTouchesThroughTheDispatcher) {
    auto open = manager->OpenScreen<ShowcaseListScreen>();
    FrameLoop::Main().RunFrames(3);
    EXPECT_FALSE(InputOn());  // the intro plays
    Finish(open);
    EXPECT_TRUE(InputOn());
    auto screen = open.Result();
    auto view = platform::FindObjectOfType<ShowcaseListScreenView>();
    auto list = view->list;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemsCount(), ShowcaseRowCount);

    // Rows show their own models; a tap on the third visible row reaches that row's presenter.
    auto holders = list->VisibleHolders();
    ASSERT_GE(holders.size(), 3u);
    EXPECT_LT(holders.size(), 20u);
    auto* third = holders[2];
    EXPECT_EQ(third->root->GetComponentInChildren<platform::ui::Text>()->text(), "Row 2");
    Tap(CentreOf(*third));
    EXPECT_EQ(list->GetPresenterAtIndex(2)->Clicks(), (std::vector<int>{2}));
    EXPECT_TRUE(list->GetPresenterAtIndex(1)->Clicks().empty());

    // Swiping up scrolls down the list: the same holders now show later rows with their models.
    Swipe({540, 600}, {540, 1400}, 8);
    EXPECT_FLOAT_EQ(list->ContentOffset(), 800);
    auto first = list->VisibleHolders().front();
    EXPECT_EQ(first->ItemIndex, 5);
    EXPECT_EQ(first->root->GetComponentInChildren<platform::ui::Text>()->text(), "Row 5");
    EXPECT_EQ(list->GetPresenterAtIndex(5)->Model().number, 5);
    // As many holders as rows can be seen at once (1720 / 160, and one more while between rows).
    size_t holderCount = list->HolderCount();
    EXPECT_EQ(holderCount, 12u);
    // A swipe is no tap: no row was clicked by it.
    for (int i = 0; i < 12; ++i) {
        if (i != 2) {
            EXPECT_TRUE(list->GetPresenterAtIndex(i)->Clicks().empty()) << i;
        }
    }
    list->SetNormalizedPosition(0);
    EXPECT_EQ(list->HolderCount(), holderCount);
    auto last = list->VisibleHolders().back();
    EXPECT_EQ(last->ItemIndex, ShowcaseRowCount - 1);
    Tap(CentreOf(*last));
    EXPECT_EQ(list->GetPresenterAtIndex(ShowcaseRowCount - 1)->Clicks(), (std::vector<int>{ShowcaseRowCount - 1}));

    // The header button, then the popup over the screen, which stays visible; the popup's close
    // button closes it and the screen is current again.
    Tap({540, 1920 - 100});
    EXPECT_EQ(screen->PopupRequests(), 1);
    auto popupOpen = manager->OpenScreen<ShowcasePopup>();
    FrameLoop::Main().RunFrames(3);
    EXPECT_FALSE(InputOn());
    Finish(popupOpen);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(screen->ScreenStatus(), ui::ScreenStatus::Opened);
    // The popup covers the list: a tap on a row lands on the popup's image, not the row.
    auto before = list->GetPresenterAtIndex(ShowcaseRowCount - 2)->Clicks().size();
    Tap({540, 1000});
    EXPECT_EQ(list->GetPresenterAtIndex(ShowcaseRowCount - 2)->Clicks().size(), before);
    auto popupView = platform::FindObjectOfType<ShowcasePopupView>();
    auto corners = popupView->closeButton->GetComponent<platform::ui::RectTransform>()->GetWorldCorners();
    Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_FALSE(InputOn());  // the outro plays
    FrameLoop::Main().RunFrames(30);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(popupOpen.Result()->ScreenStatus(), ui::ScreenStatus::Closed);
    EXPECT_EQ(manager->CurrentActiveScreen().Value(), screen);
    EXPECT_TRUE(console.Contains("Close screen view ShowcasePopup(Clone)"));
}

TEST_F(ShowcaseTest, TheKitsMessageBoxTemplateStands) {
    auto model = std::make_shared<ui::NotificationPopupModel>();
    model->Title = "Are you sure?";
    auto open = manager->OpenScreen<ui::NotificationPopupPresenter, ui::NotificationPopupModel>(model);
    Finish(open);
    auto view = platform::FindObjectOfType<ui::NotificationPopupUIView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->TxtTitle()->text(), "Are you sure?");
    EXPECT_EQ(open.Result()->GetViewParent(), manager->CurrentOverlayRoot());
}

} // namespace
