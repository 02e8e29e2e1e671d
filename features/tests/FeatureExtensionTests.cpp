// The feature helpers: colours, random points, UI placement, camera framing, logging, the network
// check and the weighted and timed picks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "features/extension/FeatureExtension.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/collections/OrderedMap.h"
#include "foundation/log/LogService.h"
#include "platform/RegisterTypes.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"

namespace {

using features::FeatureExtension;
using namespace platform;

// Adds nothing to the base view; it gives the presenters below a concrete component type that can
// be attached with AddComponent.
class CardView : public Cloneable<CardView, features::FeatureBaseItemViewTemplate> {};

// The list is a function-local static that outlives each test, so the test that compares it clears
// it first.
std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}

// Logs each BindData before passing it to the base, so the place of "bind" in Steps shows when
// binding runs relative to the callbacks around it. Inject lists what the container supplies to
// the inherited constructor.
class CardPresenter : public features::FeatureBaseItemPresenterTemplate<CardView> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::IGameAssets>;
    using FeatureBaseItemPresenterTemplate::FeatureBaseItemPresenterTemplate;
    void BindData() override {
        Steps().push_back("bind");
        FeatureBaseItemPresenterTemplate::BindData();
    }
};

// The variant that is bound with a model. It keeps the last int it was given, which tells a
// rebound presenter from one still holding its old model.
class CardModelPresenter : public features::FeatureBaseItemPresenterTemplate<CardView, int> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::IGameAssets>;
    using FeatureBaseItemPresenterTemplate::FeatureBaseItemPresenterTemplate;
    void BindData(const int& model) override {
        value = model;
        FeatureBaseItemPresenterTemplate::BindData(model);
    }
    int value = 0;
};

class FeatureExtensionTest : public ::testing::Test {
protected:
    // The engine, project context, kept canvas size, time scale, random source and screen are all
    // reached through static calls, so a test would otherwise inherit what the one before it left.
    // The fixed seed makes the random tests repeatable, and the 1000 x 2000 screen gives the
    // aspect of 0.5 that the framing and placement numbers rely on.
    void SetUp() override {
        Engine::Reset();
        ProjectContext::Reset();
        FeatureExtension::ResetCanvasSize();
        Time::SetTimeScale(1);
        Random::InitState(11);
        Screen::SetResolution(1000, 2000);
    }
    void TearDown() override {
        FeatureExtension::ResetCanvasSize();
        ProjectContext::Reset();
        Engine::Reset();
        Screen::Reset();
    }

    Ref<Camera> MakeCamera(const char* name, Vector3 position, float size) {
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        auto camera = go.AddComponent<Camera>();
        camera->orthographic = true;
        // The orthographic size is half the height the camera sees, so a size of 5 shows 10 world
        // units from top to bottom.
        camera->orthographicSize = size;
        return camera;
    }
    // A root canvas drawn by `camera` (over the screen when none), with a scaler of `reference`
    // (none when zero), and a rectangle "Show" stretched over it.
    Ref<platform::ui::RectTransform> MakeUiRoot(const Ref<Camera>& camera, Vector2 reference) {
        auto& go = GameObject::Create("Canvas");
        if (reference.x > 0) go.AddComponent<platform::ui::CanvasScaler>()->referenceResolution = reference;
        auto canvas = go.AddComponent<platform::ui::Canvas>();
        if (camera) {
            canvas->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceCamera;
            canvas->worldCamera = camera;
            // The tests' UI cameras start at z -10, so a distance of 10 puts the canvas plane at z
            // 0.
            canvas->planeDistance = 10;
        }
        // Sizes the canvas now instead of on a later frame, so that the child stretched over it
        // below has a real area to fill.
        platform::ui::Canvas::ForceUpdateCanvases();
        auto show = platform::ui::EnsureRect(GameObject::Create("Show", &go.transform()));
        show->StretchToParent();
        return show;
    }
};

TEST_F(FeatureExtensionTest, ColoursAndEmptyTexts) {
    EXPECT_EQ(FeatureExtension::TryGetColorFromString("no colour"), Color::white());
    EXPECT_EQ(FeatureExtension::TryGetColorFromString(""), Color::white());
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_EQ(FeatureExtension::TryGetColorFromString("#FF000080"), (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(FeatureExtension::TryGetColorFromString("blue"), Color::blue());
    // The cast gives the null a pointer type, so that the const char* form is the one tested.
    EXPECT_TRUE(FeatureExtension::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(FeatureExtension::IsNullOrEmpty(""));
    EXPECT_TRUE(FeatureExtension::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(FeatureExtension::IsNullOrEmpty(" "));
}

TEST_F(FeatureExtensionTest, RandomPointsFillTheBoxAxisByAxisFromTheEnginesSource) {
    Bounds box{{-1, 2, 5}, {3, 4, 5}};
    Random::InitState(3);
    Vector3 first = FeatureExtension::RandomPointInBounds(box);
    // Seeding again replays the same numbers, so the draws made by hand here must match those
    // inside the helper. The two declarators are evaluated left to right, which makes x the first
    // draw and y the second. The box is flat in z, so z is 5 whatever is drawn for it.
    Random::InitState(3);
    float x = Random::Range(-1.0f, 3.0f), y = Random::Range(2.0f, 4.0f);
    EXPECT_EQ(first, (Vector3{x, y, 5})) << "x, then y, then z";
    for (int i = 0; i < 500; ++i) {
        Vector3 p = FeatureExtension::RandomPointInBounds(box);
        ASSERT_TRUE(p.x >= -1 && p.x <= 3 && p.y >= 2 && p.y <= 4 && p.z == 5);
        Vector2 q = FeatureExtension::Random2DPointInBounds(box);
        ASSERT_TRUE(q.x >= -1 && q.x <= 3 && q.y >= 2 && q.y <= 4);
    }
}

TEST_F(FeatureExtensionTest, RandomPointInUIRectStaysOnTheRectangleAsEachCameraShowsIt) {
    for (bool withCamera : {false, true}) {
        auto camera = withCamera ? MakeCamera("UICamera", {0, 0, -10}, 5) : Ref<Camera>();
        auto root = MakeUiRoot(camera, {});
        auto rect = platform::ui::EnsureRect(GameObject::Create("Target", &root->transform()));
        rect->sizeDelta = {200, 100};
        // The result is expected in the rectangle's own space: 200 x 100 around its centre gives
        // -100 to 100 and -50 to 50. A point that still included this offset would lie near (300,
        // -400) and fail; the extra 0.01 allows for rounding.
        rect->SetAnchoredPosition({300, -400});
        for (int i = 0; i < 200; ++i) {
            Vector2 p = FeatureExtension::GetRandomPointInUIRect(*rect, camera.Get());
            ASSERT_TRUE(p.x >= -100.01f && p.x <= 100.01f && p.y >= -50.01f && p.y <= 50.01f)
                << (withCamera ? "camera " : "overlay ") << p.x << "," << p.y;
        }
        if (withCamera) {
            // The camera looks along positive z, so from z 50 the canvas at z 0 cannot be seen,
            // and the helper is expected to return the origin.
            camera->transform().SetPosition({0, 0, 50});  // the rectangle is now behind it
            EXPECT_EQ(FeatureExtension::GetRandomPointInUIRect(*rect, camera.Get()), (Vector2{0, 0}));
        }
        // Destroying the canvas object takes "Show" and "Target" with it, so the next pass starts
        // without the previous root.
        DestroyImmediate(root->transform().parent()->gameObject());
        if (camera) DestroyImmediate(camera->gameObject());
    }
}

// Screen 1000 x 2000; both cameras see 10 units of height (the UI camera is given the scene
// camera's size), so a UI world unit is 200 pixels and a canvas unit (at scale factor 1) one pixel.
TEST_F(FeatureExtensionTest, WorldPositionOnTheUIRootKeepsTheFirstCanvasResolution) {
    auto mainCam = MakeCamera("Main", {0, 0, -10}, 5);
    auto uiCam = MakeCamera("UI", {100, 0, -10}, 20);
    auto root = MakeUiRoot(uiCam, {1080, 1920});
    // Called for its side effects, with the result ignored: it sets the UI camera's size from 20
    // to the scene camera's 5 and keeps 1080 x 1920 as the canvas resolution for later calls.
    FeatureExtension::GetUIPositionFromWorldPosition(*root, *mainCam, *uiCam, {0, 0, 0});
    EXPECT_FLOAT_EQ(uiCam->orthographicSize, 5);
    platform::ui::Canvas::ForceUpdateCanvases();  // the canvas follows its camera's new size (each frame)
    // The point is 1 unit right of the UI camera at x 100 and 0.5 above it, and 200 pixels a unit
    // turns that into (200, 100). The expected x is then 200 + 10800 = 11000.
    Vector3 p = FeatureExtension::GetUIPositionFromWorldPosition(*root, *mainCam, *uiCam, {101, 0.5f, 0});
    // local (200, 100) plus the cameras' offset (100, 0) times a tenth of the resolution.
    EXPECT_NEAR(p.x, 200 + 100 * 108, 0.05);
    EXPECT_NEAR(p.y, 100, 0.05);
    EXPECT_EQ(p.z, 0);

    // If this root's own 2000 x 2000 were used, the offset would be 100 * 200 and x would come to
    // 20200 instead of 11000.
    auto other = MakeUiRoot(uiCam, {2000, 2000});
    Vector3 q = FeatureExtension::GetUIPositionFromWorldPosition(*other, *mainCam, *uiCam, {101, 0.5f, 0});
    EXPECT_NEAR(q.x, p.x, 0.05) << "the first canvas's resolution is kept";

    // Forgets the kept resolution, so the next call has to read it from the canvas. This root has
    // no scaler to read, hence the exception; without the reset the earlier resolution would still
    // serve.
    FeatureExtension::ResetCanvasSize();
    auto bare = MakeUiRoot(uiCam, {});
    EXPECT_THROW(FeatureExtension::GetUIPositionFromWorldPosition(*bare, *mainCam, *uiCam, {0, 0, 0}),
                 foundation::InvalidOperationException);
}

TEST_F(FeatureExtensionTest, InspectorRotationAndMapFraming) {
    struct Case {
        Vector3 euler, shown;
    };
    const Case cases[] = {
        {{350, 200, 10}, {-10, -160, 10}},  // upright: x above 270 becomes negative
        {{100, 0, 0}, {100, 0, 0}},         // upside down, outside both ranges: kept
        {{30, 0, 180}, {150, 0, 180}},      // upside down: 180 - x
        {{300, 0, 180}, {-120, 0, 180}},
        {{-30, -90, 0}, {-30, -90, 0}},     // read as 330 and 270 first
    };
    for (const auto& c : cases) {
        auto& go = GameObject::Create("Turned");
        // Reading the angles back can turn negative ones into their 0 to 360 form, so the helper
        // must undo that: 330 - 360 = -30 and 270 - 360 = -90.
        go.transform().SetEulerAngles(c.euler);
        Vector3 shown = FeatureExtension::GetRealRotationFromInSpector(go.transform());
        EXPECT_NEAR(shown.x, c.shown.x, 1e-3) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(shown.y, c.shown.y, 1e-3);
        EXPECT_NEAR(shown.z, c.shown.z, 1e-3);
    }

    auto camera = MakeCamera("Map", {0, 0, -10}, 1);
    // The margin of 2 is added to each dimension. Half of the height 20 is 10, and the width needs
    // 10 / 0.5 / 2 = 10 too, so both agree.
    FeatureExtension::AutoSizeCameraOrthographicSize(*camera, 8, 18, 2);  // 10 x 20 against a 0.5 screen
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10);
    // Now 20 x 10 must fit. Half the height is only 5, but a width of 20 at aspect 0.5 takes a
    // height of 40, so the width decides and the size is 20.
    FeatureExtension::AutoSizeCameraOrthographicSize(*camera, 18, 8, 2);  // wider than the screen
    EXPECT_FLOAT_EQ(camera->orthographicSize, 20);
}

TEST_F(FeatureExtensionTest, LogsThroughTheCurrentScenesLogServiceAndReadsTheNetwork) {
    platform::RegisterTypes(TypeRegistry::Instance());
    // The scene's log service is bound by an installer on its context, so the scene has to be
    // registered with this setup before it is loaded.
    SceneManager::RegisterScene("Main", [](Scene) {
        auto context = GameObject::Create("Context").AddComponent<SceneContext>();
        context->installers.push_back(
            [](di::DiContainer& c) { c.Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle(); });
    });
    SceneManager::LoadScene("Main");
    ConsoleCapture console;
    int receiver = 0;
    FeatureExtension::LogMessage(receiver, "plain line");
    FeatureExtension::LogMessage(receiver, "green line", Color::green());
    EXPECT_TRUE(console.Contains("plain line"));
    EXPECT_TRUE(console.Contains("<color=#00FF00>green line</color>"));

    // Between scenes the project's log service takes the line; with no container at all the
    // scene lookup's error stands.
    ProjectContext::Reset();
    Engine::Reset();
    EXPECT_THROW(FeatureExtension::LogMessage(receiver, "nowhere"), foundation::NullReferenceException);
    ProjectContext::AddInstallStep(
        [](di::DiContainer& c) { c.Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle(); });
    // The return value is not needed; the call makes sure the project container exists before the
    // next line is logged.
    ProjectContext::Container();
    FeatureExtension::LogMessage(receiver, "between scenes");
    FeatureExtension::LogMessage(receiver, "red between scenes", Color::red());
    EXPECT_TRUE(console.Contains("between scenes"));
    EXPECT_TRUE(console.Contains("<color=#FF0000>red between scenes</color>"));

    EXPECT_TRUE(FeatureExtension::HasInternetConnection(receiver));
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(FeatureExtension::HasInternetConnection(receiver));
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(FeatureExtension::HasInternetConnection(receiver));
}

// A list of busy presenters grows by one; once one of them is disposed it is handed out again
// (with the new view) and the list stays as it is. Without a list every call makes a new one.
TEST_F(FeatureExtensionTest, ItemPresentersAreReusedOnceFree) {
    auto container = di::DiContainer::Create();
    // Only the assets are bound here; the SignalBus that both presenters also ask for comes with
    // the container itself.
    container->Bind<foundation::IGameAssets>().FromInstance(std::make_shared<foundation::GameAssets>());
    auto view = [](const char* name) { return GameObject::Create(name).AddComponent<CardView>(); };
    Steps().clear();

    std::vector<std::shared_ptr<CardPresenter>> cached;
    auto first = FeatureExtension::GetOrCreateMvpItem<CardView, CardPresenter>(*container, view("A"), &cached);
    auto second = FeatureExtension::GetOrCreateMvpItem<CardView, CardPresenter>(
        *container, view("B"), &cached, [] { Steps().push_back("pre"); }, [] { Steps().push_back("post"); });
    EXPECT_NE(first, second);
    EXPECT_EQ(cached.size(), 2u) << "both busy: the second call added one";
    // The first "bind" belongs to the call without callbacks. The other three show that the second
    // call runs its callbacks directly before and after binding.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"bind", "pre", "bind", "post"}));
    first->Dispose();
    auto reused = FeatureExtension::GetOrCreateMvpItem<CardView, CardPresenter>(*container, view("C"), &cached);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(cached.size(), 2u);
    EXPECT_EQ(reused->View()->gameObject().name(), "C") << "the reused presenter shows the new view";
    EXPECT_FALSE(reused->IsFree());
    auto loose = FeatureExtension::GetOrCreateMvpItem<CardView, CardPresenter>(*container, view("D"));
    // The first presenter is still held by loose, so its address cannot be reused and unequal
    // pointers really mean two objects.
    EXPECT_NE(loose, (FeatureExtension::GetOrCreateMvpItem<CardView, CardPresenter>(*container, view("E"))));

    std::vector<std::shared_ptr<CardModelPresenter>> withModels;
    auto a = FeatureExtension::GetOrCreateMvpItem<int, CardView, CardModelPresenter>(*container, 3, view("F"), &withModels);
    auto b = FeatureExtension::GetOrCreateMvpItem<int, CardView, CardModelPresenter>(*container, 4, view("G"), &withModels);
    EXPECT_EQ(withModels.size(), 2u);
    a->Dispose();
    // Reuse must bind the new model as well as the new view: the presenter that held 3 now has to
    // hold 9, while the busy one keeps its 4.
    auto again = FeatureExtension::GetOrCreateMvpItem<int, CardView, CardModelPresenter>(*container, 9, view("H"), &withModels);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->value, 9);
    EXPECT_EQ(b->value, 4);
    EXPECT_EQ(withModels.size(), 2u);
}

TEST_F(FeatureExtensionTest, WeightedPickFollowsTheWeightsAndFallsBack) {
    std::vector<std::string> names{"a", "b", "c"};
    for (int i = 0; i < 100; ++i) ASSERT_EQ(FeatureExtension::RandomGachaWithWeight(names, {1, 0, 0}), "a");
    // With a total weight of zero nothing can be drawn, so the last argument is used as the index
    // of the fallback: 2 is "c".
    EXPECT_EQ(FeatureExtension::RandomGachaWithWeight(names, {0, 0, 0}, 2), "c");
    int firsts = 0;
    // Weights 1 and 3 out of 4 give "a" a share of 0.25. Over 4000 draws the standard deviation is
    // about 0.007, so a tolerance of 0.03 leaves more than four of them.
    for (int i = 0; i < 4000; ++i) firsts += FeatureExtension::RandomGachaWithWeight(names, {1, 3, 0}) == "a";
    EXPECT_NEAR(firsts / 4000.0, 0.25, 0.03);

    foundation::OrderedMap<std::string, int> counts;
    counts["x"] = 0;
    counts["y"] = 5;
    EXPECT_EQ(FeatureExtension::RandomGachaWithWeight(counts), "y");
    // The fallback is a position, not a key: position 1 in key order is the entry whose key is 2.
    std::map<int, float> floats{{1, 0.0f}, {2, 0.0f}};
    EXPECT_EQ(FeatureExtension::RandomGachaWithWeight(floats, 1), 2) << "the dictionary passes its fallback on";

    struct Bad {
        std::vector<std::string> elements;
        std::vector<float> weights;
    };
    // No elements at all, an element without a weight, and fewer weights than elements must all be
    // refused with the same message.
    for (const auto& bad : {Bad{{}, {}}, Bad{{"a"}, {}}, Bad{{"a", "b"}, {1}}}) {
        try {
            FeatureExtension::RandomGachaWithWeight(bad.elements, bad.weights);
            ADD_FAILURE() << "no error for " << bad.elements.size() << " elements, " << bad.weights.size() << " weights";
        } catch (const foundation::ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Invalid input");
        }
    }
    // A fallback index equal to the element count is already out of range, and it is reported once
    // the zero weights make the fallback necessary.
    EXPECT_THROW(FeatureExtension::RandomGachaWithWeight(names, {0, 0, 0}, 3), foundation::ArgumentOutOfRangeException);
}

std::string Done(int item) {
    std::string text = "done ";
    text += std::to_string(item);
    return text;
}

TEST_F(FeatureExtensionTest, TimedPickTicksUntilTheCooldownRunsOutThenEnds) {
    struct Case {
        float cooldown;
        int finalIndex;
        std::vector<float> cycleTimes;
    };
    const Case cases[] = {
        {1.0f, 2, {0, 0.5f, 1.0f}},  // the defaults: three ticks, the last one completes
        {0.0f, 1, {0}},              // no cooldown: everything on the first tick
    };
    std::vector<int> items{10, 20, 30};
    for (const auto& c : cases) {
        // Drops whatever the previous case left on the loop, so that only this case's pick is
        // ticking.
        FrameLoop::Main().Reset();
        std::vector<std::string> calls;
        std::vector<float> cycleTimes;
        float start = Time::time();
        FeatureExtension::GachaItemWithTimer<int>(
            items, nullptr, [&](const int& item) { calls.push_back(Done(item)); },
            [&](const int& item) {
                calls.push_back("cycle");
                EXPECT_TRUE(item == 10 || item == 20 || item == 30);
                cycleTimes.push_back(Time::time() - start);
            },
            c.cooldown, 0.5f, c.finalIndex);
        // The callbacks hold references to this iteration's locals, so the frames have to run
        // before the iteration ends. The 180 frames go well past the longest cooldown, which also
        // shows that no tick follows the last expected one. The times may be off by one and a half
        // frames of 1/60 second.
        FrameLoop::Main().RunFrames(180);
        ASSERT_EQ(cycleTimes.size(), c.cycleTimes.size()) << "cooldown " << c.cooldown;
        for (size_t i = 0; i < cycleTimes.size(); ++i) EXPECT_NEAR(cycleTimes[i], c.cycleTimes[i], 1.5 / 60);
        // One call per cycle plus a single completion: four calls for the first case, ending in
        // "done 30" (index 2), and two for the second, ending in "done 20" (index 1).
        ASSERT_EQ(calls.size(), c.cycleTimes.size() + 1);
        EXPECT_EQ(calls.back(), Done(items[c.finalIndex])) << "right after the last cycle";
    }

    // Bad arguments are reported by the call itself, before a frame runs: first an empty list,
    // then a final index of 3 for three items, whose last valid index is 2.
    std::vector<int> none;
    EXPECT_THROW(FeatureExtension::GachaItemWithTimer<int>(none, nullptr, nullptr, [](const int&) {}),
                 foundation::ArgumentException);
    EXPECT_THROW(FeatureExtension::GachaItemWithTimer<int>(items, nullptr, [](const int&) {}, nullptr, 1, 0.5f, 3),
                 foundation::ArgumentOutOfRangeException);
}

} // namespace
