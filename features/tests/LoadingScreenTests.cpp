// The loading screen: the bar's moves on the view, and whole starts of the game in resource mode,
// from the loading scene to the main scene the test registers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/tests/LoadingScreenSupport.h"
#include "platform/async/RunFrames.h"

namespace {

using namespace loadingtest;
using features::FeatureLoadingScreenPresenter;
using features::FeatureLoadingScreenView;
using platform::FrameLoop;
using services::BannerLoadStrategy;

// ---------------------------------------------------------------- the view

class LoadingViewTest : public ::testing::Test {
protected:
    // Each test starts from a view that has not yet run a frame, which is what the test of the
    // empty starting bar depends on.
    void SetUp() override { MakeView(); }
    void TearDown() override {
        // One test leaves the time scale at 0 or 2, and the scale is global, so it goes back to 1
        // before the next test runs.
        platform::Time::SetTimeScale(1);
        platform::Engine::Reset();
    }
    // A fresh engine with the view, its bar and its text.
    void MakeView() {
        // The table test calls this again for each of its cases, so the reset belongs here and not
        // only in TearDown. The three references below are then pointed at the new objects.
        platform::Engine::Reset();
        platform::Time::SetTimeScale(1);
        auto& go = platform::GameObject::Create("FeatureLoadingScreenView");
        flowtest::BuildView<FeatureLoadingScreenView>(go, 0);
        view = go.GetComponent<FeatureLoadingScreenView>();
        // The percent takes the place of {0}, so 42 is shown as "Loading 42%".
        view->loadingText = "Loading {0}%";
        bar = platform::GameObject::Create("Bar", &go.transform()).AddComponent<platform::ui::Slider>();
        text = platform::GameObject::Create("Percent", &go.transform()).AddComponent<platform::ui::Text>();
        view->LoadingSlider = bar;
        view->loadingProgressTxt = text;
    }
    // Runs whole frames at sixty to the second. The added 0.5 rounds to the nearest frame, so 0.25
    // gives 15 frames and 1.0 / 60 gives exactly one, even when the product falls slightly below a
    // whole number.
    static void Seconds(double s) { FrameLoop::Main().RunFrames(static_cast<int>(s * 60 + 0.5)); }

    platform::Ref<FeatureLoadingScreenView> view;
    platform::Ref<platform::ui::Slider> bar;
    platform::Ref<platform::ui::Text> text;
    platform::ConsoleCapture console;
};

// The three time scales must give the same timing: a move on scaled time would stand still at 0
// and end early at 2. The targets also tell truncation from rounding, since 0.427 must show 42 and
// 0.999 must show 99, where rounding would give 43 and 100.
TEST_F(LoadingViewTest, TheBarEasesToEachTargetInHalfASecondOfRealTimeAndTheTextTruncatesThePercent) {
    struct Case {
        float timeScale;
        float target;
        const char* text;
    };
    for (const Case& c : {Case{1, 0.427f, "Loading 42%"}, Case{0, 0.6f, "Loading 60%"}, Case{2, 0.999f, "Loading 99%"}}) {
        SCOPED_TRACE(c.text);
        MakeView();
        platform::Time::SetTimeScale(c.timeScale);
        view->SetProgress(c.target);
        // The target is stored at once, before a frame has run; only the bar lags behind it.
        EXPECT_EQ(view->trueProgress, c.target);
        Seconds(0.25);
        EXPECT_GT(bar->value(), 0.0f);
        EXPECT_LT(bar->value(), c.target) << "half way through its move";
        // With the 15 frames above this makes 33 frames, just past the 30 of a half-second move,
        // so the bar must now stand on its target.
        Seconds(0.3);
        EXPECT_FLOAT_EQ(bar->value(), c.target);
        EXPECT_EQ(text->text(), c.text);
    }
}

// Tries one target below the last and one equal to it, so the rule is strictly greater. Comparing
// the tween handle shows that the running move is neither replaced nor restarted.
TEST_F(LoadingViewTest, ATargetNotAboveTheLastIsIgnored) {
    view->SetProgress(0.5f);
    auto running = view->tween;
    for (float lower : {0.3f, 0.5f}) {
        view->SetProgress(lower);
        EXPECT_EQ(view->trueProgress, 0.5f);
        EXPECT_EQ(view->tween, running) << "the move towards 0.5 goes on";
    }
    Seconds(0.6);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(text->text(), "Loading 50%");
}

TEST_F(LoadingViewTest, CompleteLoadingEndsWhenTheBarHasReachedTheEnd) {
    view->SetProgress(0.4f);
    Seconds(0.1);
    // Called while the move to 0.4 is still running. The wait is for a new move to the end,
    // counted from this call and not from the first SetProgress.
    auto completing = view->CompleteLoading();
    EXPECT_FALSE(completing.IsCompleted());
    Seconds(0.4);
    EXPECT_FALSE(completing.IsCompleted()) << "the last move takes half a second";
    // Together with the 0.4 above this is 0.55 seconds after the call, a few frames beyond the
    // half second the last move needs.
    Seconds(0.15);
    ASSERT_TRUE(completing.IsCompleted());
    completing.Result();
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_EQ(text->text(), "Loading 100%");
}

// Without a slider SetProgress must leave no trace: trueProgress stays 0 and no tween is made.
// CompleteLoading then has nothing to wait for, and its task is already complete when it returns,
// with no frame run.
TEST_F(LoadingViewTest, WithoutABarEveryMoveIsIgnoredAndCompleteLoadingEndsAtOnce) {
    view->LoadingSlider = {};
    view->SetProgress(0.5f);
    EXPECT_EQ(view->trueProgress, 0.0f);
    EXPECT_FALSE(view->tween);
    auto completing = view->CompleteLoading();
    EXPECT_TRUE(completing.IsCompleted());
    EXPECT_EQ(text->text(), "");
}

TEST_F(LoadingViewTest, TheBarStartsEmptyWhenTheViewStarts) {
    // Set before the view's first frame, so the 0 expected below can only come from the view
    // resetting the bar as it starts.
    bar->SetValue(0.7f);
    Seconds(1.0 / 60);
    EXPECT_EQ(bar->value(), 0.0f);
}

// ---------------------------------------------------------------- whole starts

// A game's loading screen: it writes each hook it runs, and fails one, adds a larger buffer or
// names another next scene when a test asks.
class ScriptedLoadingScreen : public FeatureLoadingScreenPresenter {
public:
    using FeatureLoadingScreenPresenter::FeatureLoadingScreenPresenter;

    // These settings and records are static because the presenter is created while the scene
    // opens, when a test has no instance to configure yet. A test therefore writes them before
    // OpenLoadingScene, and Reset must clear them between tests.
    static inline std::string failAt;
    static inline float buffer = 0;
    static inline std::string nextScene;
    static inline std::vector<std::string> hooks;
    // Stays at -1 until OnLoadingCompleted runs; after that it holds a time on the unscaled clock.
    static inline double completedAt = -1;
    static inline bool dataStateSetBeforeBoth = false;
    static void Reset() {
        failAt.clear();
        buffer = 0;
        nextScene.clear();
        hooks.clear();
        completedAt = -1;
        dataStateSetBeforeBoth = false;
    }

    // A buffer of 0 or less means no override, and the base class's own value is used.
    float BufferStep() const override { return buffer > 0 ? buffer : FeatureLoadingScreenPresenter::BufferStep(); }
    std::string NextSceneName() const override {
        return nextScene.empty() ? FeatureLoadingScreenPresenter::NextSceneName() : nextScene;
    }
    // The two calls within one start are told apart by the strategy passed in, not by the one in
    // the settings. The base still runs, so the ad service receives the real request.
    void ShowFirstBannerAd(BannerLoadStrategy strategy) override {
        hooks.push_back(strategy == BannerLoadStrategy::Instantiate ? "ShowFirstBannerAd(Instantiate)"
                                                                    : "ShowFirstBannerAd(AfterLoading)");
        FeatureLoadingScreenPresenter::ShowFirstBannerAd(strategy);
    }
    // Each scripted hook follows the same pattern: write its name, then either return a failed
    // task without running the base, or hand back the base's own task.
    platform::Task<> Preload() override {
        if (Fails("Preload")) return Broken("Preload");
        return FeatureLoadingScreenPresenter::Preload();
    }
    platform::Task<> OnBlueprintLoaded() override {
        if (Fails("OnBlueprintLoaded")) return Broken("OnBlueprintLoaded");
        return FeatureLoadingScreenPresenter::OnBlueprintLoaded();
    }
    platform::Task<> OnUserDataLoaded() override {
        if (Fails("OnUserDataLoaded")) return Broken("OnUserDataLoaded");
        return FeatureLoadingScreenPresenter::OnUserDataLoaded();
    }
    platform::Task<> OnBlueprintAndUserDataLoaded() override {
        // Read before the hook does anything else, so it shows whether the data state was already
        // marked as loaded when the presenter called. A missing state counts as not loaded.
        dataStateSetBeforeBoth = featureDataState && featureDataState->IsBlueprintAndLocalDataLoaded();
        if (Fails("OnBlueprintAndUserDataLoaded")) return Broken("OnBlueprintAndUserDataLoaded");
        return FeatureLoadingScreenPresenter::OnBlueprintAndUserDataLoaded();
    }
    platform::Task<> OnLoadingCompleted() override {
        // Taken on entry, before a possible failure, so the measured wait covers only what comes
        // before this hook.
        completedAt = platform::Time::unscaledTimeAsDouble();
        if (Fails("OnLoadingCompleted")) return Broken("OnLoadingCompleted");
        return FeatureLoadingScreenPresenter::OnLoadingCompleted();
    }
    // Only writes its name; the base version is not called.
    void OnAfterLoading() override { hooks.push_back("OnAfterLoading"); }

private:
    // Writes the hook; true when the test asked it to fail.
    static bool Fails(const std::string& name) {
        // The name is written before the comparison, so a hook that fails still appears in the
        // list.
        hooks.push_back(name);
        return failAt == name;
    }
    static platform::Task<> Broken(const std::string& name) {
        // The error travels inside the returned task and is not thrown from the call itself. Its
        // text, such as "broken Preload", is what the failing-step cases look for in the log.
        return platform::Task<>::FromException(std::make_exception_ptr(std::runtime_error("broken " + name)));
    }
};

// Runs the real loading scene with ScriptedLoadingScreen in place of the plain presenter, so tests
// can steer the hooks and read their order.
class LoadingRunTest : public LoadingScreenTest {
protected:
    void SetUp() override {
        LoadingScreenTest::SetUp();
        // Statics outlive the fixture, so they are cleared here as well as in TearDown.
        ScriptedLoadingScreen::Reset();
        // Registered under the base presenter's ViewKey, so the scripted screen is paired with the
        // same view as the presenter it replaces.
        platform::di::RegisterInjectable<ScriptedLoadingScreen>(platform::TypeRegistry::Instance())
            .Attr(ui::ScreenInfoAttribute(FeatureLoadingScreenPresenter::ViewKey));
        // Only stored here. It has to be in place before OpenLoadingScene, because the scene's
        // installer is what registers the screen.
        installPresenter = [](platform::di::DiContainer& c) { ui::ExtensionMethod::InitScreenManually<ScriptedLoadingScreen>(c); };
    }
    void TearDown() override {
        ScriptedLoadingScreen::Reset();
        LoadingScreenTest::TearDown();
    }
    // Counts exact matches in the ad service's call list, size included, so a banner of another
    // size would not be counted.
    int BannerShows() const { return static_cast<int>(std::count(ads->calls.begin(), ads->calls.end(), "ShowBannerAd(320x50)")); }
    std::shared_ptr<features::FeatureDataState> DataState() {
        return platform::ProjectContext::Container().Resolve<features::FeatureDataState>();
    }
};

TEST_F(LoadingRunTest, InResourceModeTheStepsRunInOrderAndTheMainSceneOpensAfterTheAppOpenWait) {
    OpenLoadingScene();
    ASSERT_TRUE(presenter) << "the scene's installer registered the screen with the screen manager";
    ASSERT_TRUE(view);
    EXPECT_EQ(view->loadingText, "Loading {0}%");
    // Fetched while the loading scene is open and kept, so the test can check later that the pool
    // root outlives that scene.
    auto pools = presenter->ObjectPoolContainer();
    ASSERT_TRUE(pools);
    double openedAt = platform::Time::unscaledTimeAsDouble();

    // The limit of 15 seconds leaves ample room above the five-second wait; the exact wait is
    // checked separately below.
    ASSERT_TRUE(RunUntil([] { return MainSceneOpen(); }, 15));
    // The message after << is only evaluated when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    // The hooks in order; the two data hooks in either order, both before the pair's.
    auto hooks = ScriptedLoadingScreen::hooks;
    auto blueprint = std::find(hooks.begin(), hooks.end(), "OnBlueprintLoaded");
    auto userData = std::find(hooks.begin(), hooks.end(), "OnUserDataLoaded");
    // This position is not checked against the end here. The ElementsAre below requires the hook
    // to be in the list, which covers that case.
    auto both = std::find(hooks.begin(), hooks.end(), "OnBlueprintAndUserDataLoaded");
    ASSERT_NE(blueprint, hooks.end());
    ASSERT_NE(userData, hooks.end());
    EXPECT_LT(blueprint, both);
    EXPECT_LT(userData, both);
    EXPECT_TRUE(ScriptedLoadingScreen::dataStateSetBeforeBoth);
    // The order of the two data hooks is free, so both are taken out and the remaining hooks can
    // be compared as one exact sequence.
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [](const std::string& h) { return h == "OnBlueprintLoaded" || h == "OnUserDataLoaded"; }),
                hooks.end());
    EXPECT_THAT(hooks, ::testing::ElementsAre("ShowFirstBannerAd(Instantiate)", "Preload", "OnBlueprintAndUserDataLoaded",
                                              "OnLoadingCompleted", "ShowFirstBannerAd(AfterLoading)", "OnAfterLoading"));
    EXPECT_TRUE(DataState()->IsBlueprintAndLocalDataLoaded());

    // No app-open ad on a first start: the wait ends on the first frame after the five seconds.
    double waited = ScriptedLoadingScreen::completedAt - openedAt;
    // The wait must be strictly longer than five seconds and at most two frames over, which
    // catches both an early end and a late one.
    EXPECT_GT(waited, 5.0);
    EXPECT_LE(waited, 5.0 + 2.0 / 60);

    // The scene director's signals around the load, and its current scene after it.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].CurrentScreenName, std::vector<std::string>{"0.LoadingScene"});
    EXPECT_EQ(starts[0].TargetScreenName, std::vector<std::string>{"1.MainScene"});
    EXPECT_EQ(starts[0].ActiveScreenName, "1.MainScene");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].CurrentScreenName, std::vector<std::string>{"1.MainScene"});
    EXPECT_EQ(finishes[0].TargetScreenName, std::vector<std::string>{"1.MainScene"});
    EXPECT_EQ(ui::SceneDirector::CurrentSceneName, "1.MainScene");

    // The loading scene is gone; the pool root and its three audio sources stay.
    RunSeconds(0.1);
    EXPECT_FALSE(view);
    ASSERT_TRUE(pools);
    // The counts are asserted, not just expected, because the GetChild calls that follow need
    // those children to exist.
    ASSERT_EQ(pools->transform().childCount(), 1);
    auto& pool = pools->transform().GetChild(0);
    EXPECT_EQ(pool.gameObject().name(), "[Pool] AudioSource");
    ASSERT_EQ(pool.childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.GetChild(i).gameObject().GetComponent<platform::AudioSource>());

    // The bar and its text only go forwards, end full, and never show more than 100 %.
    float lastBar = 0;
    // Samples taken without a view have no bar to judge and are skipped. Equal neighbours are
    // allowed, since the bar may rest between steps.
    for (const auto& s : samples) {
        if (!s.hasView) continue;
        EXPECT_GE(s.slider, lastBar);
        EXPECT_LE(s.slider, 1.0f);
        lastBar = s.slider;
    }
    auto percents = ShownPercents();
    ASSERT_FALSE(percents.empty());
    // A sorted list may repeat a number, so showing the same percent for many frames passes; a
    // single step back fails.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    // Every step counted in full, each progress signal with its buffer: the load signal once, the
    // read signal once opening and once per table.
    // The six feature tables: eight signal steps (the load, the read's opening, a read per table)
    // with a buffer of 0.12 each over six whole steps.
    EXPECT_EQ(tablesListed.load(), 6);
    EXPECT_EQ(presenter->LoadingSteps(), 7);
    // The sum is 6 + 8 × 0.12 = 6.96, slightly short of the seven steps, while the shown percent
    // above still ends at 100.
    EXPECT_NEAR(presenter->LoadingProgress(), 6.96, 1e-3);

    // The two loading times: starting the work takes no time on the engine's clock; the main
    // scene's load covers the bar's last half-second move and the activation.
    EXPECT_THAT(analytics->CustomNames(), ::testing::ElementsAre("GameLoadingTime", "LoadingMainSceneTime"));
    const auto* gameLoading = analytics->Custom("GameLoadingTime");
    ASSERT_TRUE(gameLoading);
    EXPECT_EQ(gameLoading->EventProperties.size(), 1u);
    ASSERT_TRUE(gameLoading->EventProperties["timeMilis"].is_number_integer());
    EXPECT_EQ(gameLoading->EventProperties["timeMilis"].get<int64_t>(), 0);
    EXPECT_TRUE(Logged("Game Loading Time: 0ms"));
    const auto* mainScene = analytics->Custom("LoadingMainSceneTime");
    ASSERT_TRUE(mainScene);
    int64_t mainMilliseconds = mainScene->EventProperties["timeMilis"].get<int64_t>();
    EXPECT_GE(mainMilliseconds, 500);
    EXPECT_LT(mainMilliseconds, 1000);
    // The log line must carry the same number as the analytics event, so both have to come from
    // one measurement.
    EXPECT_TRUE(Logged("Loading Main Scene Time: " + std::to_string(mainMilliseconds) + "ms"));
    EXPECT_FALSE(console.ContainsSubstring("Unhandled task error"));
}

TEST_F(LoadingRunTest, TheShownRatioStopsAtOneWhileTheCountedProgressGoesOn) {
    // A buffer as large as a whole step pushes the counted progress far beyond the number of
    // steps. That is the case in which an unlimited ratio would drive the bar past its end.
    ScriptedLoadingScreen::buffer = 1.0f;
    // Shortens the app-open wait from five seconds to half a second, as this test is not about the
    // wait.
    thirdParties->mAdvertisingSettings->mAOAThreshHold = 0.5f;
    OpenLoadingScene();
    ASSERT_TRUE(presenter);
    ASSERT_TRUE(RunUntil([] { return MainSceneOpen(); }, 15));
    float mostCounted = 0;
    for (const auto& s : samples) {
        // Keeps the highest counted value of the run, to prove that the overshoot really happened;
        // without it the limits checked here would show nothing.
        mostCounted = std::max(mostCounted, s.counted);
        EXPECT_LE(s.slider, 1.0f);
        EXPECT_LE(s.trueProgress, 1.0f);
    }
    EXPECT_GT(mostCounted, 1.5f) << "the buffers add up to more than the steps";
    auto percents = ShownPercents();
    ASSERT_FALSE(percents.empty());
    EXPECT_LE(*std::max_element(percents.begin(), percents.end()), 100);
    // The stored steps keep every buffer.
    EXPECT_EQ(presenter->LoadingSteps(), 7);
    // Eight signal steps with a whole buffer each.
    EXPECT_EQ(tablesListed.load(), 6);
    // Six whole steps plus eight buffers of 1 make 14, twice the seven steps, so the limit applies
    // to what is shown and not to what is stored.
    EXPECT_NEAR(presenter->LoadingProgress(), 14, 1e-3);
}

// ---------------------------------------------------------------- the first app-open ad

class AppOpenHoldTest : public LoadingRunTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks how the ad ends: true closes it, false reports that it failed. Both endings
// must release the loading screen in the same way.
TEST_P(AppOpenHoldTest, AnAppOpenAdThatOpensDuringLoadingHoldsItUntilItClosesOrFails) {
    bool closes = GetParam();
    appOpen->ready = true;
    OpenLoadingScene({{"enable_aoa_ad", "true"}}, 2);
    ASSERT_TRUE(presenter);
    RunSeconds(0.1);
    // Asserted because the hold below means nothing unless the ad was really shown.
    ASSERT_EQ(appOpen->shown, 1);
    ASSERT_TRUE(facade->IsOpenedAOAFirstOpen);

    // Eight seconds is beyond the five-second wait seen in the ordinary start, so time alone would
    // have let the main scene open by now.
    RunSeconds(8);
    // The data is ready, which leaves the open ad as the reason the scene change has not begun.
    EXPECT_TRUE(DataState()->IsBlueprintAndLocalDataLoaded());
    EXPECT_FALSE(MainSceneOpen()) << "held past the threshold while the ad is open";
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(presenter->IsClosedFirstOpen());

    if (closes) bus->Fire(services::AppOpenFullScreenContentClosedSignal("", std::nullopt));
    else bus->Fire(services::AppOpenFullScreenContentFailedSignal("", "no fill"));
    // No frame runs between the signal and this check, so the presenter must react inside Fire
    // itself.
    EXPECT_TRUE(presenter->IsClosedFirstOpen());
    EXPECT_TRUE(RunUntil([] { return MainSceneOpen(); }, 2));
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(ClosedOrFailed, AppOpenHoldTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Closed" : "Failed"; });

// ---------------------------------------------------------------- the first banner

struct BannerCase {
    const char* name;
    BannerLoadStrategy strategy;
    // Both numbers are totals since the start, not separate counts. Instantiate has 1 and 1
    // because the banner asked for during loading must not be asked for again afterwards.
    int whileLoading;
    int afterLoading;
};

class FirstBannerTest : public LoadingRunTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(FirstBannerTest, TheFirstBannerIsAskedForAtTheMomentTheStrategyNames) {
    const auto& c = GetParam();
    thirdParties->mAdvertisingSettings->bannerLoadStrategy = c.strategy;
    thirdParties->mAdvertisingSettings->mAOAThreshHold = 0.5f;
    OpenLoadingScene();
    // A tenth of a second lies well inside the half-second wait set above, so this count is taken
    // while the loading screen is still up.
    RunSeconds(0.1);
    EXPECT_EQ(BannerShows(), c.whileLoading);
    ASSERT_TRUE(RunUntil([] { return MainSceneOpen(); }, 10));
    RunSeconds(0.1);
    EXPECT_EQ(BannerShows(), c.afterLoading);
}

INSTANTIATE_TEST_SUITE_P(Strategies, FirstBannerTest,
                         ::testing::Values(BannerCase{"Instantiate", BannerLoadStrategy::Instantiate, 1, 1},
                                           BannerCase{"AfterLoading", BannerLoadStrategy::AfterLoading, 0, 1},
                                           BannerCase{"Manually", BannerLoadStrategy::Manually, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a failing step

struct FailureCase {
    // The step's name as the log writes it, which can differ from the hook: the step LoadBlueprint
    // fails through the hook OnBlueprintLoaded. It also names the test, so it must be unique in
    // the table.
    const char* step;
    // The hook made to fail, if any.
    const char* failingHook;
    // The next scene's key, when not the registered main scene.
    const char* nextScene;
    // Makes the pool step fail through its asset instead of through a hook, as
    // ScriptedLoadingScreen has no hook for that step.
    bool withoutAudioSourceTemplate;
    // What the error line names as the fault.
    const char* fault;
};

class FailingStepTest : public LoadingRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingStepTest, TheFailureIsLoggedNamingTheStepAndTheLoadingScreenStays) {
    const auto& c = GetParam();
    thirdParties->mAdvertisingSettings->mAOAThreshHold = 0.5f;
    ScriptedLoadingScreen::failAt = c.failingHook;
    ScriptedLoadingScreen::nextScene = c.nextScene;
    // Must come before the scene opens, so that the pool step already finds the catalog without
    // the template.
    if (c.withoutAudioSourceTemplate) RegisterCatalog(false);
    OpenLoadingScene();
    ASSERT_TRUE(presenter);
    // Far longer than the shortened wait, so a main scene that still opened in spite of the
    // failure would have shown itself.
    RunSeconds(4);

    auto errors = Errors();
    // Exactly one line is allowed, so the other steps must not report errors of their own. The
    // conditional keeps back() away from an empty list.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no error") : errors.back());
    std::string expected = "Loading step ";
    expected += c.step;
    expected += " failed: ";
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];

    EXPECT_FALSE(MainSceneOpen());
    EXPECT_TRUE(view) << "the loading screen stays";
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(analytics->Custom("LoadingMainSceneTime"), nullptr);
    // When the last step fails the scene change may already have been announced, so only failures
    // in earlier steps require that no start signal was fired. The finish signal must be missing
    // in every case.
    if (std::string(c.step) != "LoadNextScene") {
        EXPECT_TRUE(starts.empty());
    }
    EXPECT_NE(ui::SceneDirector::CurrentSceneName, "1.MainScene");
    // The presenter has to catch the failed task and log it itself; an error left to the task
    // system would show up under this text.
    EXPECT_FALSE(console.ContainsSubstring("Unhandled task error"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStepTest,
    ::testing::Values(FailureCase{"CreatePool", "", "", true, "AudioSource"},
                      FailureCase{"Preload", "Preload", "", false, "broken Preload"},
                      FailureCase{"LoadBlueprint", "OnBlueprintLoaded", "", false, "broken OnBlueprintLoaded"},
                      FailureCase{"LoadUserData", "OnUserDataLoaded", "", false, "broken OnUserDataLoaded"},
                      FailureCase{"OnBlueprintAndUserDataLoaded", "OnBlueprintAndUserDataLoaded", "", false,
                                  "broken OnBlueprintAndUserDataLoaded"},
                      FailureCase{"OnLoadingCompleted", "OnLoadingCompleted", "", false, "broken OnLoadingCompleted"},
                      FailureCase{"LoadNextScene", "", "NoSuchScene", false, "NoSuchScene"}),
    [](const auto& info) { return std::string(info.param.step); });

} // namespace
