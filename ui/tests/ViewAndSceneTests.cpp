// Views and transitions, the scene director, manual registration and the UI root.
#include "ScreenFlowFixture.h"

#include "platform/engine/SceneManager.h"
#include "ui/popups/NotificationPopup.h"

namespace flowtest {
namespace {

using ::ui::ScreenStatus;

// Gives the screens half-second transitions, which at 60 frames a second span about 30 frames, so
// a test can look at the state in the middle of one.
class TransitionTest : public ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        // Set before LoadMain, so the length is in place by the time the main scene is loaded.
        transitionSeconds = 0.5;
        LoadMain();
    }
    // Locked input shows as a missing current event system, so a null reference reads as off.
    bool InputOn() { return static_cast<bool>(platform::ui::EventSystem::current()); }
};

// Two frames are far short of the half second, so both the intro and the outro are checked while
// they still play and again once their task has finished.
TEST_F(TransitionTest, TransitionsLockInputWhileTheyPlay) {
    auto open = Manager().OpenScreen<ScreenA>();
    Frames(2);
    EXPECT_FALSE(open.IsCompleted());
    EXPECT_FALSE(InputOn());
    Finish(open);
    EXPECT_TRUE(InputOn());
    auto view = FindObjectOfType<ScreenAView>();
    EXPECT_FLOAT_EQ(view->ViewRoot()->alpha, 1.0f);
    auto close = open.Result()->CloseViewAsync();
    Frames(2);
    EXPECT_FALSE(InputOn());
    EXPECT_FLOAT_EQ(view->ViewRoot()->alpha, 1.0f);  // visible while the outro plays
    Finish(close);
    EXPECT_TRUE(InputOn());
    // When the outro has ended the view is invisible and also lets raycasts through, so a closed
    // screen cannot swallow clicks.
    EXPECT_FLOAT_EQ(view->ViewRoot()->alpha, 0.0f);
    EXPECT_FALSE(view->ViewRoot()->blocksRaycasts);
}

// The close is done within one frame, but the intro's input lock stays until the intro itself
// ends. Unlocking is tied to the intro's own end, not to the close.
TEST_F(TransitionTest, ClosingDuringTheIntroSkipsTheOutroAndTheIntroStillGivesInputBack) {
    auto open = Manager().OpenScreen<ScreenA>();
    Frames(3);
    // The open task has no result yet, so the presenter is taken from the active screens, where it
    // is already listed during its intro.
    auto a = Manager().ActiveScreens().back();
    auto close = a->CloseViewAsync();
    Frames(1);
    EXPECT_TRUE(close.IsCompleted());
    EXPECT_FALSE(InputOn());
    Finish(open);
    // 40 frames are longer than a whole transition, so a late second lock would show up here.
    Frames(40);
    EXPECT_TRUE(InputOn());
}

// With lockInput off, the transition plays as usual but the event system stays current in the
// middle of it.
TEST_F(TransitionTest, WithoutLockInputTheDispatcherStaysOn) {
    // Registered again under the same key before the screen is opened, so that the open builds the
    // altered view.
    AssetSystem::Catalog().RegisterTemplate("ScreenA", [](GameObject& root) {
        BuildView<ScreenAView>(root, 0.5);
        root.GetComponent<::ui::UIScreenTransition>()->lockInput = false;
    });
    auto open = Manager().OpenScreen<ScreenA>();
    Frames(3);
    EXPECT_TRUE(InputOn());
    Finish(open);
}

// A timeline that holds at its end never stops by itself: after its duration and one second the
// transition ends anyway and input comes back.
TEST_F(TransitionTest, ATimelineThatNeverStopsEndsAfterItsDurationAndOneSecond) {
    AssetSystem::Catalog().RegisterTemplate("ScreenA", [](GameObject& root) { BuildView<ScreenAView>(root, 0.5, true); });
    auto open = Manager().OpenScreen<ScreenA>();
    // The limit is 0.5 s of duration plus 1 s, so after 1 s the transition must still be waiting.
    FrameLoop::Main().RunFrames(60);  // one second: the timeline holds, input stays off
    EXPECT_FALSE(open.IsCompleted());
    EXPECT_FALSE(InputOn());
    Finish(open);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(console.ContainsSubstring("did not stop in time"));
    // The next transition plays again.
    auto close = open.Result()->CloseViewAsync();
    Frames(2);
    EXPECT_FALSE(close.IsCompleted());
    Finish(close);
}

// With nothing to play, opening does not wait, and one frame is enough to complete the task.
TEST_F(ScreenFlowTest, AViewWithoutTimelinesOpensInTheSameFrameAndHideIsQuiet) {
    LoadMain();
    int opened = 0;
    auto open = Manager().OpenScreen<ScreenA>();
    Frames(1);
    auto view = FindObjectOfType<ScreenAView>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(open.IsCompleted());
    // Both messages are present before anything is closed, so the missing outro is reported at
    // opening too.
    EXPECT_TRUE(console.Contains("Intro Animation for ScreenA(Clone) is not available"));
    EXPECT_TRUE(console.Contains("Outro animation for ScreenA(Clone) is not available"));
    // Subscribed after the opening, so the counter would catch just a further event caused by
    // Hide.
    auto didOpen = view->ViewDidOpen().Subscribe([&] { ++opened; });
    view->Hide();
    EXPECT_FLOAT_EQ(view->ViewRoot()->alpha, 0.0f);
    EXPECT_FALSE(view->ViewRoot()->blocksRaycasts);
    EXPECT_EQ(opened, 0);
}

// The general screen signals enclose the popup ones: the screen is shown before the popup reports
// showed, and the popup reports hidden before the screen closes.
TEST_F(ScreenFlowTest, APopupReportsShowBeforeShowedAndHiddenBeforeClose) {
    LoadMain();
    std::vector<std::string> order;
    auto& bus = ProjectContext::Container().Signals();
    // The tokens hold the subscriptions for as long as the order is being recorded.
    platform::Subscription tokens[4]{
        bus.Subscribe<::ui::ScreenShowSignal>([&] { order.push_back("show"); }),
        bus.Subscribe<::ui::PopupShowedSignal>([&] { order.push_back("showed"); }),
        bus.Subscribe<::ui::PopupHiddenSignal>([&] { order.push_back("hidden"); }),
        bus.Subscribe<::ui::ScreenCloseSignal>([&] { order.push_back("close"); })};
    auto p = Open<Popup>();
    Finish(p->CloseViewAsync());
    EXPECT_EQ(order, (std::vector<std::string>{"show", "showed", "hidden", "close"}));
    // Closing a closed presenter does nothing, not even Dispose; hiding a closed one disposes again.
    Take();
    Finish(p->CloseViewAsync());
    EXPECT_TRUE(Take().empty());
    // Unlike CloseViewAsync, HideView does not stop at a presenter that is already closed: it runs
    // Dispose again, and the status stays Hide.
    p->HideView();
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.Dispose"}));
    EXPECT_EQ(p->ScreenStatus(), ScreenStatus::Hide);
    // The handlers write to the local `order`, so they are ended before it goes out of scope.
    for (auto& t : tokens) t.End();
}

TEST_F(ScreenFlowTest, AManuallyRegisteredScreenFindsItsViewInTheScene) {
    // Must be set before LoadMain, since the view has to stand in the scene when that scene is set
    // up.
    withStandingView = true;
    LoadMain();
    auto presenter = ProjectContext::Container().TryResolve<ManualScreen>();
    EXPECT_FALSE(presenter);  // bound in the scene's container, not the project's
    // Registration caches the presenter during the scene load, before anyone has opened it.
    EXPECT_EQ(Manager().CachedCount(), 1u);
    auto screen = Open<ManualScreen>();
    ASSERT_TRUE(screen);
    // Opening puts the standing view under the current screen layer, like a screen whose view was
    // loaded.
    EXPECT_EQ(screen->GetViewParent(), Manager().CurrentRootScreen());
    // A count of zero proves that the view was taken from the scene and not loaded as an asset.
    EXPECT_EQ(AssetSystem::LoadCount("Standing"), 0);
    // A second registration for the cached type is ignored.
    auto other = std::make_shared<ManualScreen>(ProjectContext::Container().Resolve<di::SignalBus>());
    ProjectContext::Container().Signals().Fire(::ui::ManualInitScreenSignal{other, false});
    // The manager still hands out the first presenter, not `other`.
    EXPECT_EQ(Open<ManualScreen>(), screen);
}

// The main scene is loaded without the standing view, so the registration finds nothing to attach
// and logs the object's name.
TEST_F(ScreenFlowTest, AManualRegistrationWithoutItsViewIsReported) {
    LoadMain();
    auto orphan = std::make_shared<ManualScreen>(ProjectContext::Container().Resolve<di::SignalBus>());
    ProjectContext::Container().Signals().Fire(::ui::ManualInitScreenSignal{orphan, true});
    EXPECT_TRUE(console.Contains("The Standing object may be not instantiated in the RootUICanvas!!!"));
}

// Covers two installers: one without a root, which must leave the manager's layers as they were,
// and one whose root has no layers set, where the root's own transform serves for all three.
TEST_F(ScreenFlowTest, ASceneWithoutARootLeavesTheLayersAndARootWithoutLayersUsesItself) {
    LoadMain();
    auto layer = Manager().CurrentRootScreen();
    ::ui::BaseSceneInstaller none;
    // A container below the project's stands in for a scene, so these installs end with its
    // Dispose.
    auto scene = ProjectContext::Container().CreateSubContainer();
    scene->Install(none);
    EXPECT_EQ(Manager().CurrentRootScreen(), layer);

    auto root = GameObject::Create("Bare").AddComponent<::ui::RootUICanvas>();
    ::ui::BaseSceneInstaller bare(root);
    scene->Install(bare);
    // The expected layer is the transform of the root object itself.
    Ref<Transform> own(&root->transform());
    EXPECT_EQ(Manager().CurrentRootScreen(), own);
    EXPECT_EQ(Manager().CurrentHiddenRoot(), own);
    EXPECT_EQ(Manager().CurrentOverlayRoot(), own);
    EXPECT_EQ(Manager().GetRootUICanvas(), root);
    scene->Dispose();
}

// Records the director's signals as "start current/target/active" or "finish
// current/target/active", so a test can compare names and order in one list.
class SceneDirectorTest : public ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        LoadMain();
        // Subscribed after LoadMain, so the list begins with what the test itself triggers.
        auto& bus = ProjectContext::Container().Signals();
        tokens.push_back(bus.Subscribe<::ui::StartLoadingNewSceneSignal>([this](const ::ui::StartLoadingNewSceneSignal& s) {
            signals.push_back("start " + Join(s.CurrentScreenName) + "/" + Join(s.TargetScreenName) + "/" + s.ActiveScreenName);
        }));
        tokens.push_back(bus.Subscribe<::ui::FinishLoadingNewSceneSignal>([this](const ::ui::FinishLoadingNewSceneSignal& s) {
            signals.push_back("finish " + Join(s.CurrentScreenName) + "/" + Join(s.TargetScreenName) + "/" + s.ActiveScreenName);
        }));
        director = ProjectContext::Container().Resolve<::ui::SceneDirector>();
    }
    // The handlers write into this fixture, so the subscriptions go first, then the director, and
    // then the base tears down the rest.
    void TearDown() override {
        tokens.clear();
        director.reset();
        ScreenFlowTest::TearDown();
    }
    // Puts a comma between names: "Other" and "Main" become "Other,Main", and a single name stays
    // as it is.
    static std::string Join(const std::vector<std::string>& list) {
        std::string out;
        for (auto& s : list) out += (out.empty() ? "" : ",") + s;
        return out;
    }
    std::vector<std::string> signals;
    std::vector<platform::Subscription> tokens;
    std::shared_ptr<::ui::SceneDirector> director;
};

// The finish signal still carries the scene that was left as its current name, although
// CurrentSceneName has moved on. A reload therefore has the same name in each place.
TEST_F(SceneDirectorTest, LoadsBracketEveryLoadWithTheSignals) {
    auto load = director->LoadSingleSceneAsync("Other");
    Finish(load);
    Frames(2);
    EXPECT_EQ(::ui::SceneDirector::CurrentSceneName, "Other");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    auto reload = director->ReloadCurrentScene();
    Finish(reload);
    EXPECT_EQ(::ui::SceneDirector::CurrentSceneName, "Other");
    EXPECT_EQ(signals, (std::vector<std::string>{"start Main/Other/Other", "finish Main/Other/Other",
                                                 "start Other/Other/Other", "finish Other/Other/Other"}));
}

// The load counts as finished, and its signal is fired, before the scene is active. A listener to
// the finish signal cannot assume the new scene is already the active one.
TEST_F(SceneDirectorTest, ALoadWithoutActivationWaitsForTheCaller) {
    auto load = director->LoadSingleSceneAsync("Other", LoadSceneMode::Single, false);
    Finish(load);
    EXPECT_EQ(signals.back(), "finish Main/Other/Other");
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Other");
    // The caller gets the loaded scene as the task's result and activates it through that.
    Finish(load.Result().ActivateAsync()->AsTask());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
}

// From a scene loaded by key to another one loaded by key: the old scene is the only loaded one
// until the new one activates, and goes with that activation.
TEST_F(SceneDirectorTest, AChangeBetweenScenesLoadedByKeyReplacesTheOldOne) {
    // The second pass starts from the "Main" that the first one loaded by key, so the loop also
    // covers a return from it.
    for (bool activeOnLoad : {true, false}) {
        SCOPED_TRACE(activeOnLoad ? "activated by the director" : "activated by the caller");
        auto first = director->LoadSingleSceneAsync("Other");
        Finish(first);
        ASSERT_TRUE(first.IsCompletedSuccessfully());
        // Drops the signals of the way to "Other"; just those of the change back are compared.
        signals.clear();
        auto second = director->LoadSingleSceneAsync("Main", LoadSceneMode::Single, activeOnLoad);
        Finish(second);
        ASSERT_TRUE(second.IsCompletedSuccessfully());
        EXPECT_EQ(signals, (std::vector<std::string>{"start Other/Main/Main", "finish Other/Main/Main"}));
        if (!activeOnLoad) Finish(second.Result().ActivateAsync()->AsTask());
        Frames(2);
        // One scene left means the old one went with the activation in both variants.
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
        EXPECT_EQ(::ui::SceneDirector::CurrentSceneName, "Main");
        // The old scene must not be unloaded by itself while it is the last one loaded, which
        // would log this message.
        EXPECT_FALSE(console.ContainsSubstring("cannot be unloaded"));
    }
}

// The first argument picks the scene to activate and the list names those to load. Two scenes
// afterwards mean that the earlier "Main" is gone, since it would make a third.
TEST_F(SceneDirectorTest, SeveralScenesLoadTogetherAndOneBecomesActive) {
    auto load = director->LoadMultipleSceneAsync("Other", {"Other", "Main"});
    Finish(load);
    EXPECT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    EXPECT_EQ(signals.back(), "finish Main/Other,Main/Other");
}

TEST_F(SceneDirectorTest, APackagedSceneLoadsByName) {
    // Registered with the scene manager directly, which is where the load by name looks.
    SceneManager::RegisterScene("Packaged", [](Scene) { GameObject::Create("P"); });
    auto load = director->LoadSingleSceneFromBuildAsync("Packaged");
    Finish(load);
    EXPECT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Packaged");
    EXPECT_EQ(signals.back(), "finish Main/Packaged/Packaged");
}

// A load that fails keeps the current scene's name, is reported and fires no finish signal.
TEST_F(SceneDirectorTest, AFailedLoadKeepsTheNameAndIsReported) {
    auto byKey = director->LoadSingleSceneAsync("Missing");
    Finish(byKey);
    auto byName = director->LoadSingleSceneFromBuildAsync("AlsoMissing");
    Finish(byName);
    EXPECT_TRUE(byKey.IsFaulted());
    EXPECT_TRUE(byName.IsFaulted());
    EXPECT_EQ(::ui::SceneDirector::CurrentSceneName, "Main");
    // The second start still names "Main" as current, so the first failure did not change the name
    // for later loads. Neither load has a finish entry.
    EXPECT_EQ(signals, (std::vector<std::string>{"start Main/Missing/Missing", "start Main/AlsoMissing/AlsoMissing"}));
    EXPECT_TRUE(console.ContainsSubstring("Unable to load scene Missing"));
    EXPECT_TRUE(console.ContainsSubstring("Unable to load scene AlsoMissing"));
}

} // namespace
} // namespace flowtest
