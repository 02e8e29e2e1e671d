// The screen manager with the presenter bases and views: stacking, overlapping, hiding and closing
// in and out of order, loads, scene changes, manual registration and the back key.
#include "ScreenFlowFixture.h"

#include "platform/engine/Input.h"
#include "ui/screenflow/ScreenHelper.h"

namespace flowtest {
namespace {

using ::ui::ScreenStatus;

// Drives the screen manager through whole open and close cycles and compares its stack, its
// current presenter, the presenters' status and the hooks they logged. Each fixture test starts
// with the scene "Main" loaded and no screen open. Stack() lists class names from the bottom up,
// so the newest is last, and Current() is empty when nothing is current. Tests often call Take()
// just before the step under test, to drop the entries left by their own setup. The plain tests at
// the end load no scene and work on the type registry and scene name directly.
class ScreenManagerTest : public ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        LoadMain();
    }
    std::vector<std::string> Stack() {
        std::vector<std::string> out;
        for (auto& p : Manager().ActiveScreens()) out.push_back(::ui::RuntimeClassName(typeid(*p)));
        return out;
    }
    std::string Current() {
        auto& p = Manager().CurrentActiveScreen().Value();
        return p ? ::ui::RuntimeClassName(typeid(*p)) : "";
    }
};

TEST_F(ScreenManagerTest, OpeningMakesTheViewAndPlacesItUnderItsLayer) {
    int shows = 0;
    // The handler refers to a local counter, so the token is ended before the test returns;
    // TearDown runs only after that local is gone.
    auto token = ProjectContext::Container().Signals().Subscribe<::ui::ScreenShowSignal>([&] { ++shows; });
    auto a = Open<ScreenA>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ScreenStatus(), ScreenStatus::Opened);
    EXPECT_EQ(a->ScreenId(), "Main/ScreenAView");
    EXPECT_EQ(a->GetViewParent(), Manager().CurrentRootScreen());
    EXPECT_EQ(Current(), "ScreenA");
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(console.Contains("open screen view ScreenA(Clone)"));
    // Opening the current screen again binds its data again and changes nothing else.
    Take();
    EXPECT_EQ(Open<ScreenA>(), a);
    // A second open goes through BindData alone: there is no overlap or dispose entry, and no
    // further show signal.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.BindData"}));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenA"}));
    token.End();
}

TEST_F(ScreenManagerTest, TwoRequestsInOneFrameShareOneLoad) {
    // No frame runs between the two calls, so the first load is still pending when the second
    // request arrives and joins it.
    auto first = Manager().OpenScreen<ScreenA>();
    auto second = Manager().OpenScreen<ScreenA>();
    EXPECT_EQ(Manager().PendingCount(), 1u);
    Finish(first);
    Finish(second);
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(FindObjectsOfType<ScreenAView>().size(), 1u);
    // The load count shows that the asset was asked for once; the view count above shows that it
    // was also instantiated once.
    EXPECT_EQ(AssetSystem::LoadCount("ScreenA"), 1);
    EXPECT_EQ(Manager().PendingCount(), 0u);
}

// What happens to the current presenter when another opens over it.
struct OverCase {
    // Becomes the last part of the generated test's name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    bool popupBelow;
    bool popupAbove;
    ScreenStatus belowAfter;
    // Only the lower presenter's entries, in the order it wrote them.
    std::vector<std::string> belowLog;
};

class OpenOverTest : public ScreenManagerTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(OpenOverTest, OverlapsOrHidesWhatWasCurrent) {
    const OverCase& c = GetParam();
    // The cast gives both branches of the conditional a common type; pointers to Popup and ScreenA
    // do not convert to each other.
    std::shared_ptr<::ui::IScreenPresenter> below =
        c.popupBelow ? std::shared_ptr<::ui::IScreenPresenter>(Open<Popup>()) : Open<ScreenA>();
    Take();
    std::shared_ptr<::ui::IScreenPresenter> above =
        c.popupAbove ? std::shared_ptr<::ui::IScreenPresenter>(Open<Popup>()) : Open<ScreenB>();
    auto log = Take();
    std::vector<std::string> belowLog;
    // The dot belongs to the prefix. With "A.", the entries "A.OnOverlap" and "A.Dispose" are
    // kept, while "B.BindData" from the upper screen is dropped.
    std::string tag = c.popupBelow ? "P." : "A.";
    for (auto& l : log)
        if (l.rfind(tag, 0) == 0) belowLog.push_back(l);
    EXPECT_EQ(below->ScreenStatus(), c.belowAfter);
    EXPECT_EQ(belowLog, c.belowLog);
    EXPECT_EQ(Manager().CurrentActiveScreen().Value(), above);
    EXPECT_EQ(Manager().ActiveScreens().back(), above);
    // A hidden presenter keeps its place in the stack, so there are two entries even when only the
    // upper one shows.
    EXPECT_EQ(Manager().ActiveScreens().size(), 2u);
}

// What opens on top decides the outcome: a popup leaves the screen below open and only tells it of
// the overlap, while a screen hides whatever was current, which also disposes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenOverTest,
    ::testing::Values(OverCase{"PopupOverScreen", false, true, ScreenStatus::Opened, {"A.OnOverlap"}},
                      OverCase{"ScreenOverScreen", false, false, ScreenStatus::Hide, {"A.OnOverlap", "A.Dispose"}},
                      OverCase{"ScreenOverPopup", true, false, ScreenStatus::Hide, {"P.OnOverlap", "P.Dispose"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenManagerTest, ClosingThePopupOverAnOpenScreenMakesItCurrentWithoutAShowSignal) {
    auto a = Open<ScreenA>();
    auto p = Open<Popup>();
    int shows = 0;
    // Subscribed after both opens, so the count starts at 0 for the close alone.
    auto token = ProjectContext::Container().Signals().Subscribe<::ui::ScreenShowSignal>([&] { ++shows; });
    Take();
    Finish(Manager().CloseCurrentScreen());
    EXPECT_EQ(Current(), "ScreenA");
    EXPECT_EQ(shows, 0);
    // There is no "A.BindData" here: A stayed open under the popup, so becoming current again does
    // not bind it anew.
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.Dispose"}));
    EXPECT_EQ(p->GetViewParent(), Manager().CurrentHiddenRoot());
    token.End();
}

TEST_F(ScreenManagerTest, ClosingAScreenOverAHiddenOneReopensIt) {
    auto a = Open<ScreenA>();
    auto b = Open<ScreenB>();
    Take();
    Finish(b->CloseViewAsync());
    // Extra frames let A's reopening settle before its status is read.
    Frames(2);
    EXPECT_EQ(a->ScreenStatus(), ScreenStatus::Opened);
    EXPECT_EQ(Current(), "ScreenA");
    // A was hidden and so disposed when B opened, which is why it binds again. Its entry comes
    // before B's dispose.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.BindData", "B.Dispose"}));
}

TEST_F(ScreenManagerTest, ClosingOutOfOrderLeavesTheCurrentScreen) {
    auto a = Open<ScreenA>();
    auto b = Open<ScreenB>();
    // A is already hidden under B at this point, so closing it only takes it out of the stack; B
    // stays current.
    Finish(a->CloseViewAsync());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenB"}));
    EXPECT_EQ(Current(), "ScreenB");
    EXPECT_EQ(a->GetViewParent(), Manager().CurrentHiddenRoot());
}

TEST_F(ScreenManagerTest, CloseAllEmptiesAtOnceAndCloseCurrentOnNothingFinishes) {
    // With nothing open the returned task is already complete, so no frame is needed.
    EXPECT_TRUE(Manager().CloseCurrentScreen().IsCompleted());
    auto a = Open<ScreenA>();
    auto p = Open<Popup>();
    Manager().CloseAllScreen();
    // Checked before any frame runs: the manager lets go of its screens at once, and the
    // presenters are given the frames below to finish closing.
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(Stack().empty());
    Frames(2);
    EXPECT_EQ(a->ScreenStatus(), ScreenStatus::Closed);
    EXPECT_EQ(p->GetViewParent(), Manager().CurrentHiddenRoot());
}

TEST_F(ScreenManagerTest, OverlayPopupsGoUnderTheOverlayLayer) {
    auto o = Open<OverlayPopup>();
    EXPECT_EQ(o->GetViewParent(), Manager().CurrentOverlayRoot());
    EXPECT_TRUE(::ui::ScreenManager::CheckScreenIsPopup(*o));
    // Popup is registered with its asset path alone, so the overlay flag keeps its default.
    EXPECT_FALSE(::ui::ScreenManager::CheckPopupIsOverlay(*Open<Popup>()));
}

TEST_F(ScreenManagerTest, ModelScreensBindTheirModelAndKeepItWhenOpenedWithout) {
    auto first = Manager().OpenScreen<ModelScreen, ModelData>(std::make_shared<ModelData>(ModelData{"one"}));
    Finish(first);
    Finish(first.Result()->CloseViewAsync());
    // A null model does not replace the kept one, so the screen binds "one" a second time.
    // BindData would otherwise read through a null pointer.
    Finish(Manager().OpenScreen<ModelScreen, ModelData>(nullptr));
    EXPECT_EQ(Take(), (std::vector<std::string>{"bind one", "bind one"}));
}

TEST_F(ScreenManagerTest, AFailedLoadCachesNothingAndALaterRequestTriesAgain) {
    // Removes the templates registered by SetUp, so the load has nothing to find and faults.
    AssetSystem::Catalog().Clear();
    auto failed = Manager().OpenScreen<ScreenA>();
    Finish(failed);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(Manager().CachedCount(), 0u);
    // Neither a cached nor a pending entry may remain, or a later request would be answered with
    // the failed load.
    EXPECT_EQ(Manager().PendingCount(), 0u);
    // The asset is back, and the asset library, which keeps a failed load like any other, is told
    // to let the failed one go: the next request loads it afresh and opens the screen.
    AssetSystem::Catalog().RegisterTemplate("ScreenA", [this](GameObject& root) { BuildView<ScreenAView>(root, transitionSeconds); });
    ProjectContext::Container().Resolve<foundation::IGameAssets>()->ReleaseAsset("ScreenA");
    auto again = Manager().OpenScreen<ScreenA>();
    Finish(again);
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    ASSERT_TRUE(again.Result());
    EXPECT_EQ(again.Result()->ScreenStatus(), ScreenStatus::Opened);
    EXPECT_EQ(Current(), "ScreenA");
    EXPECT_EQ(Manager().CachedCount(), 1u);
    // One view shows that the failed attempt left no instance behind.
    EXPECT_EQ(FindObjectsOfType<ScreenAView>().size(), 1u);
}

// A scene change forgets every presenter; those still open are disposed once.
TEST_F(ScreenManagerTest, ASceneChangeForgetsScreensAndDisposesTheOpenOnes) {
    auto a = Open<ScreenA>();
    auto b = Open<ScreenB>();
    Take();
    // The signal alone triggers the clean-up; the next scene is loaded afterwards by hand.
    ProjectContext::Container().Signals().Fire(::ui::StartLoadingNewSceneSignal{});
    // A was disposed earlier, when B hid it, and Take() dropped that entry. Only B was still open,
    // so only B is disposed now.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.Dispose"}));
    EXPECT_EQ(Manager().CachedCount(), 0u);
    EXPECT_EQ(Current(), "");
    LoadMain("Other");
    auto again = Open<ScreenA>();
    // The test still holds the old presenter, so its address cannot be reused and the comparison
    // is a true one.
    EXPECT_NE(again, a);
    EXPECT_EQ(again->ScreenId(), "Other/ScreenAView");
}

// A load that started in the old scene and finishes after the clean-up yields its presenter to its
// caller, but the new scene's next request makes a fresh one.
TEST_F(ScreenManagerTest, ALoadInFlightAcrossASceneChangeIsNotCached) {
    auto stale = Manager().GetScreen<ScreenA>();
    // Guards the premise: had the load finished at once, nothing would be in flight when the
    // signal fires.
    ASSERT_FALSE(stale.IsCompleted());
    ProjectContext::Container().Signals().Fire(::ui::StartLoadingNewSceneSignal{});
    // The pending entry goes at once, though the task itself runs on and still delivers to its
    // caller below.
    EXPECT_EQ(Manager().PendingCount(), 0u);
    Finish(stale);
    ASSERT_TRUE(stale.Result());
    EXPECT_EQ(Manager().CachedCount(), 0u);
    auto fresh = Open<ScreenA>();
    EXPECT_NE(fresh, stale.Result());
    // Just the fresh presenter is cached; the stale one never entered the cache.
    EXPECT_EQ(Manager().CachedCount(), 1u);
}

TEST_F(ScreenManagerTest, TheBackKeyDoesNothingUnlessEnabled) {
    Open<ScreenA>();
    Open<ScreenB>();
    Input::PressKey(KeyCode::Escape);
    Frames(3);
    EXPECT_EQ(Stack().size(), 2u);
    EXPECT_FALSE(console.Contains("Close last screen"));
    Manager().EnableBackToClose(true);
    // The key is still down from the first try, so it is let go to make the next press a new one.
    Input::ReleaseKey(KeyCode::Escape);
    Input::PressKey(KeyCode::Escape);
    Frames(3);
    EXPECT_TRUE(console.Contains("Close last screen"));
    // One press closes one screen: B goes and A remains.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenA"}));
}

TEST_F(ScreenManagerTest, SelfDestroyedViewsAreForgottenAndTheirPresentersCloseQuietly) {
    auto p = Open<Popup>();
    int closes = 0;
    auto token = ProjectContext::Container().Signals().Subscribe<::ui::ScreenCloseSignal>([&] { ++closes; });
    auto view = FindObjectOfType<PopupView>();
    // Takes effect at once, so the checks below need no frame in between.
    DestroyImmediate(view->gameObject());
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Manager().CachedCount(), 0u);
    Take();
    // Closing, then hiding, a popup whose view is gone touches nothing and disposes once.
    Finish(p->CloseViewAsync());
    p->HideView();
    EXPECT_EQ(p->ScreenStatus(), ScreenStatus::Closed);
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.Dispose"}));
    // The manager had already forgotten the popup, so its late close sends no close signal.
    EXPECT_EQ(closes, 0);
    token.End();
}

class DerivedScreen : public ScreenA {
public:
    using ScreenA::ScreenA;
};

// Attributes are looked up by exact type. DerivedScreen is registered without one, and its base's
// is not handed down. This test has no fixture, so it registers the types it needs itself.
TEST(ScreenAttributeTest, ASubclassHasNoAttributeUnlessItCarriesItsOwn) {
    auto& registry = TypeRegistry::Instance();
    registry.Register<ScreenA>().Attr(::ui::ScreenInfoAttribute("ScreenA"));
    registry.Register<DerivedScreen>();
    ASSERT_TRUE(::ui::OwnAttribute<::ui::ScreenInfoAttribute>(typeid(ScreenA)));
    EXPECT_FALSE(::ui::OwnAttribute<::ui::ScreenInfoAttribute>(typeid(DerivedScreen)));
    // A popup attribute is a screen attribute too.
    registry.Register<Popup>().Attr(::ui::PopupInfoAttribute("Popup"));
    // Asking for the base attribute type finds the popup attribute, so code that needs only the
    // asset path can treat both kinds alike.
    EXPECT_EQ(::ui::OwnAttribute<::ui::ScreenInfoAttribute>(typeid(Popup))->ScreenAssetPath(), "Popup");
}

TEST(ScreenHelperTest, TheIdIsTheSceneNameAndTheViewClass) {
    ::ui::SceneDirector::CurrentSceneName = "";
    // The slash is there even when the scene name is empty.
    EXPECT_EQ(::ui::ScreenHelper::GetScreenId<ScreenAView>(), "/ScreenAView");
    ::ui::SceneDirector::CurrentSceneName = "1.MainScene";
    // The scene name is used as it stands, dot included.
    EXPECT_EQ(::ui::ScreenHelper::GetScreenId<ScreenAView>(), "1.MainScene/ScreenAView");
    ::ui::SceneDirector::CurrentSceneName.clear();
}

} // namespace
} // namespace flowtest
