/*
 * Runs feature screens, popups and item presenters against the real screen manager and scene
 * director. The screen tests load the main scene, open a presenter, and then use that presenter's
 * own calls to open others, load scenes or request assets. Finish drives the returned tasks, after
 * which the manager's active screen, the current scene name or the signals caught on the bus are
 * compared with what was asked for. Item presenters need no scene, and the signal's defaults are
 * checked without a fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "FeatureTemplatesFixture.h"
#include "platform/engine/SceneManager.h"

namespace fttest {
namespace {

using features::AssetKeyList;

// Walks a chain in which each presenter opens the next: home, shop, popup, popup with a model, and
// home again. Services are checked on each new type, since each has its own dependency list.
TEST_F(FeatureScreenTest, ScreensAndPopupsOpenOthersThroughTheScreenManager) {
    LoadMain();
    auto home = Open<HomeScreen>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->HasServices());

    auto shop = home->OpenScreen<ShopScreen>(std::make_shared<ShopModel>(ShopModel{"gems"}));
    Finish(shop);
    ASSERT_TRUE(shop.Result());
    EXPECT_TRUE(shop.Result()->HasServices());
    EXPECT_EQ(shop.Result()->ScreenStatus(), ::ui::ScreenStatus::Opened);
    EXPECT_EQ(Manager().CurrentActiveScreen().Value(), shop.Result());

    auto popup = shop.Result()->OpenScreen<ConfirmPopup>();
    Finish(popup);
    ASSERT_TRUE(popup.Result());
    EXPECT_TRUE(popup.Result()->HasServices());
    // A popup becomes the active screen just as a full screen does.
    EXPECT_EQ(Manager().CurrentActiveScreen().Value(), popup.Result());

    auto modelPopup = popup.Result()->OpenScreen<ConfirmShopPopup>(std::make_shared<ShopModel>(ShopModel{"coins"}));
    Finish(modelPopup);
    ASSERT_TRUE(modelPopup.Result());
    EXPECT_TRUE(modelPopup.Result()->HasServices());

    // A presenter opened again from anywhere is the manager's cached one.
    auto again = modelPopup.Result()->OpenScreen<HomeScreen>();
    Finish(again);
    EXPECT_EQ(again.Result(), home);
    // Only the two presenters with a model write to the log, so five openings leave two entries,
    // in opening order.
    EXPECT_EQ(Log(), (std::vector<std::string>{"shop gems", "confirm coins"}));
}

TEST_F(FeatureScreenTest, AScreenWithoutAViewTemplateFailsWithTheManagersLoadError) {
    LoadMain();
    auto home = Open<HomeScreen>();
    auto missing = home->OpenScreen<MissingScreen>();
    // Waits for completion, which includes failure, so the fault can be examined below instead of
    // ending the wait with an exception.
    FrameLoop::Main().RunUntil([&] { return missing.IsCompleted(); }, 600);
    ASSERT_TRUE(missing.IsFaulted());
    // Reading the result of a faulted task rethrows its exception.
    EXPECT_THROW(missing.Result(), std::exception);
    // The failed opening must leave the earlier screen active.
    EXPECT_EQ(Manager().CurrentActiveScreen().Value(), home);
}

TEST_F(FeatureScreenTest, AScreenLoadsASceneHeldBackOnRequestAPopupAlwaysActivatesIt) {
    enum class From { Screen, Popup };
    struct Case {
        std::string scene;
        From from;
        bool activeOnload;
        bool heldBack;
    };
    // Lobby passes false and is held back; Arena passes true and activates. The popup's call takes
    // no such flag, so the true in the Gallery row is never passed on.
    const std::vector<Case> cases{
        {"Lobby", From::Screen, false, true},
        {"Arena", From::Screen, true, false},
        {"Gallery", From::Popup, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        LoadMain();
        auto isActive = [&] { return SceneManager::GetActiveScene().name() == c.scene; };
        // Filled only on the screen path. The popup row never reads it, because its heldBack is
        // false.
        platform::SceneInstance record;
        if (c.from == From::Screen) {
            auto home = Open<HomeScreen>();
            auto load = home->OpenScene(c.scene, c.activeOnload);
            Finish(load);
            ASSERT_TRUE(load.IsCompletedSuccessfully());
            record = load.Result();
        } else {
            auto popup = Open<ConfirmPopup>();
            auto load = popup->OpenScene(c.scene);
            Finish(load);
            ASSERT_TRUE(load.IsCompletedSuccessfully());
        }
        // A held-back scene never meets this condition, so the wait runs to its limit. That gives
        // the scene time to activate wrongly before the next line checks that it did not.
        FrameLoop::Main().RunUntil(isActive, 60);
        EXPECT_EQ(isActive(), !c.heldBack);
        if (c.heldBack) {
            // Until activation the handle does not refer to a usable scene.
            EXPECT_FALSE(record.scene().IsValid());
            Finish(record.ActivateAsync()->AsTask());
            EXPECT_TRUE(isActive());
        }
        // By now the scene is active in every row, either straight away or through the explicit
        // activation.
        EXPECT_EQ(::ui::SceneDirector::CurrentSceneName, c.scene);
    }
}

TEST_F(FeatureScreenTest, ReloadCurrentSceneHandsBackTheReloadedScene) {
    LoadMain();
    auto home = Open<HomeScreen>();
    auto reloaded = home->ReloadCurrentScene();
    Finish(reloaded);
    // The finished task is not taken as proof that the scene is ready, so its handle is waited for
    // separately before the name is read.
    FrameLoop::Main().RunUntil([&] { return reloaded.Result().scene().IsValid(); }, 600);
    EXPECT_EQ(reloaded.Result().scene().name(), "Main");
    EXPECT_EQ(::ui::SceneDirector::CurrentSceneName, "Main");
}

// Sends each case from a screen and from a popup, four requests in all, and compares every field
// of the signal.
TEST_F(FeatureScreenTest, PreloadAssetFiresOneRequestWithItsArgumentsUnchanged) {
    struct Case {
        std::string scene;
        std::vector<AssetKeyList> lists;
    };
    // An absent list and an empty one are different values. The first case holds both, the third
    // list empty and the fourth absent, so turning one into the other would fail.
    const std::vector<Case> cases{
        {"1.MainScene", {std::vector<std::string>{"Card"}, std::vector<std::string>{"t1", "t2"}, std::vector<std::string>{},
                         std::nullopt, std::vector<std::string>{"notes"}, std::vector<std::string>{"beat"}}},
        {"", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    LoadMain();
    auto home = Open<HomeScreen>();
    auto popup = Open<ConfirmPopup>();
    std::vector<features::FeatureManuallyPreloadSignal> seen;
    auto subscription = Bus().Subscribe<features::FeatureManuallyPreloadSignal>(
        [&](const features::FeatureManuallyPreloadSignal& s) { seen.push_back(s); });
    for (const auto& c : cases) {
        for (bool fromPopup : {false, true}) {
            SCOPED_TRACE(c.scene + (fromPopup ? " popup" : " screen"));
            // Cleared before each call, so the size check below counts the signals of that call
            // alone.
            seen.clear();
            auto& l = c.lists;
            if (fromPopup)
                popup->PreloadAsset(c.scene, l[0], l[1], l[2], l[3], l[4], l[5]);
            else
                home->PreloadAsset(c.scene, l[0], l[1], l[2], l[3], l[4], l[5]);
            ASSERT_EQ(seen.size(), 1u);
            const auto& s = seen[0];
            EXPECT_EQ(s.TargetScene, c.scene);
            // Rebuilds the lists in argument order, so two lists swapped on the way would fail the
            // comparison.
            EXPECT_EQ((std::vector<AssetKeyList>{s.ListGameObject, s.ListTextures, s.ListSprite, s.ListDataAssets,
                                                 s.ListTextAssets, s.ListAudioClips}),
                      l);
        }
    }
}

// A signal made by hand has lists that are present but empty, whereas PreloadAsset passes an
// absent list through as absent.
TEST(FeatureSignals, APreloadRequestLeftAsMadeCarriesNoSceneAndEmptyLists) {
    features::FeatureManuallyPreloadSignal s;
    EXPECT_EQ(s.TargetScene, "");
    for (const AssetKeyList* list : {&s.ListGameObject, &s.ListTextures, &s.ListSprite, &s.ListDataAssets,
                                     &s.ListTextAssets, &s.ListAudioClips}) {
        ASSERT_TRUE(list->has_value());
        EXPECT_TRUE((*list)->empty());
    }
}

// Item presenters and their free flag.
class CardView : public Cloneable<CardView, features::FeatureBaseItemViewTemplate> {};

class CardPresenter : public features::FeatureBaseItemPresenterTemplate<CardView> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::IGameAssets>;
    using FeatureBaseItemPresenterTemplate::FeatureBaseItemPresenterTemplate;
};

class CardModelPresenter : public features::FeatureBaseItemPresenterTemplate<CardView, int> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::IGameAssets>;
    using FeatureBaseItemPresenterTemplate::FeatureBaseItemPresenterTemplate;
    void BindData(const int& model) override {
        value = model;
        // The base call is what takes the presenter out of the free state; storing the value alone
        // would not change the flag.
        FeatureBaseItemPresenterTemplate::BindData(model);
    }
    int value = 0;
};

// Takes one presenter of each kind through the same steps. They differ only when new: the plain
// one starts free, while the one with a model becomes free only after Dispose.
TEST_F(FeatureScreenTest, ItemPresentersAreFreeOnlyWhenTheirKindSaysSo) {
    auto& container = ProjectContext::Container();
    auto plain = container.Instantiate<CardPresenter>();
    auto withModel = container.Instantiate<CardModelPresenter>();
    struct Step {
        const char* what;
        bool plainFree, modelFree;
    };
    const std::vector<Step> steps{{"made", true, false}, {"bound", false, false}, {"disposed", true, true},
                                  {"bound again", false, false}};
    for (const auto& step : steps) {
        std::string what = step.what;
        // Matches both "bound" and "bound again". "made" matches neither branch, so that step
        // checks the presenters as they were created.
        if (what.starts_with("bound")) {
            plain->BindData();
            withModel->BindData(7);
        } else if (what == "disposed") {
            plain->Dispose();
            withModel->Dispose();
        }
        EXPECT_EQ(plain->IsFree(), step.plainFree) << what;
        EXPECT_EQ(withModel->IsFree(), step.modelFree) << what;
    }
    EXPECT_EQ(withModel->value, 7);
}

} // namespace
} // namespace fttest
