// Camera projections, the canvas scaler, a transform's up direction, HTML colours and the
// stand-alone random stream.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Random.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Color.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace {

using namespace platform;

// The tolerance is absolute and serves pixels and world units alike; what names the table row in a
// failure message.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

class GeometryTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The projection tables rely on this size: the view is half as wide as it is high.
        Screen::SetResolution(1000, 2000);
    }
    void TearDown() override {
        // The screen size is shared state, so it is put back before the next test.
        Screen::Reset();
        EngineTest::TearDown();
    }
    // Sets both the orthographic size and the field of view whatever the mode, so one helper
    // serves both projections. The turn is in degrees around the viewing axis.
    Ref<Camera> MakeCamera(bool orthographic, Vector3 position, float turn = 0) {
        auto& go = GameObject::Create("Camera");
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles({0, 0, turn});
        auto camera = go.AddComponent<Camera>();
        camera->orthographic = orthographic;
        // Half the height of the view: 10 units over 2000 pixels make 200 pixels per unit.
        camera->orthographicSize = 5;
        camera->fieldOfView = 90;
        return camera;
    }
};

// Each camera: a world point's screen point, and the screen point's way back to the same world point.
TEST_F(GeometryTest, CamerasProjectWorldPointsToScreenPixelsAndBack) {
    // The z of a screen point is the depth in front of the camera, and the way back needs it.
    // "ortho corner" is (2.5, 5) units off centre, times 200 is (500, 1000) pixels, added to the
    // centre (500, 1000); its depth is 5 + 10. In "persp at depth 20" the view is 40 units high,
    // so a unit is 50 pixels and the offset (5, -10) becomes (250, -500).
    struct Case {
        const char* name;
        bool orthographic;
        float turn;
        Vector3 world, screen;
    };
    // Camera at (10, 20, -10). Orthographic: 10 world units over 2000 pixels. Perspective with a
    // 90 degree view: at depth 10 the view is 20 units high.
    const Case cases[] = {
        {"ortho centre", true, 0, {10, 20, 0}, {500, 1000, 10}},
        {"ortho corner", true, 0, {12.5f, 25, 5}, {1000, 2000, 15}},
        {"ortho turned", true, 90, {10, 22.5f, 0}, {1000, 1000, 10}},
        {"persp centre", false, 0, {10, 20, 0}, {500, 1000, 10}},
        {"persp at depth 10", false, 0, {15, 10, 0}, {1000, 0, 10}},
        {"persp at depth 20", false, 0, {15, 10, 10}, {750, 500, 20}},
    };
    for (const auto& c : cases) {
        auto camera = MakeCamera(c.orthographic, {10, 20, -10}, c.turn);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, c.name);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, std::string(c.name) + " back");
        DestroyImmediate(camera->gameObject());
    }
    auto camera = MakeCamera(false, {0, 0, 0});
    // At depth 0 the perspective division has no divisor, so the expected answer is the screen
    // centre with z 0.
    EXPECT_EQ(camera->WorldToScreenPoint({3, 4, 0}), (Vector3{500, 1000, 0})) << "a point on the camera's plane";
}

TEST_F(GeometryTest, ScalerGivesPixelsPerCanvasUnitAndTheRootCanvasFollows) {
    using Mode = ui::CanvasScaler::ScaleMode;
    // match weighs the width ratio (0) against the height ratio (1). A screen of 1080 x 960 has
    // the ratios 1 and 0.5; half-way the result is their geometric mean, the square root of 0.5 or
    // about 0.707, not the average 0.75.
    struct Case {
        Mode mode;
        int width, height;
        float match, dpi, expected;
    };
    const Case cases[] = {
        {Mode::ConstantPixelSize, 1000, 2000, 0, 0, 2},          // its own factor (set to 2 below)
        {Mode::ScaleWithScreenSize, 540, 960, 0, 0, 0.5f},       // half the 1080 x 1920 reference
        {Mode::ScaleWithScreenSize, 1080, 960, 0, 0, 1},         // follows the width
        {Mode::ScaleWithScreenSize, 1080, 960, 1, 0, 0.5f},      // follows the height
        {Mode::ScaleWithScreenSize, 1080, 960, 0.5f, 0, std::sqrt(0.5f)},
        {Mode::ConstantPhysicalSize, 1000, 2000, 0, 0, 1},       // no density reported: the fallback
        {Mode::ConstantPhysicalSize, 1000, 2000, 0, 192, 2},
    };
    for (const auto& c : cases) {
        Screen::SetResolution(c.width, c.height);
        Screen::SetDpi(c.dpi);
        auto& go = GameObject::Create("Canvas");
        auto scaler = go.AddComponent<ui::CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        // Every row gets the same factor and reference size, and the expected value shows which of
        // them its mode reads.
        scaler->scaleFactor = 2;
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = c.match;
        go.AddComponent<ui::Canvas>();
        // Lays the canvas out at once, so its rectangle can be read without running a frame.
        ui::Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(scaler->ScaleFactor(), c.expected, 1e-4) << c.width << "x" << c.height << " match " << c.match;
        auto rect = go.GetComponent<ui::RectTransform>();
        // The rectangle is measured in canvas units: a 540 pixel screen at factor 0.5 is 1080
        // units wide, and multiplying by the factor gives the pixels back.
        EXPECT_NEAR(rect->size().x * c.expected, c.width, 1e-2);
        auto corners = rect->GetWorldCorners();
        ExpectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height), 0}, "top-right corner");
        DestroyImmediate(go);
    }
    // A scaler with no game object can still be asked for its factor. Dividing by a zero reference
    // gives no usable ratio, so 1 is expected.
    ui::CanvasScaler broken;
    broken.uiScaleMode = Mode::ScaleWithScreenSize;
    broken.referenceResolution = {0, 0};
    EXPECT_EQ(broken.ScaleFactor(), 1) << "a reference of no size";
}

// A canvas drawn by a camera fills the camera's view: its corners are the screen's corners, and a
// screen point reaches the same place of a rectangle as on a canvas drawn over the screen.
TEST_F(GeometryTest, CameraCanvasMeetsTheScreenThroughItsCamera) {
    for (bool orthographic : {true, false}) {
        // The camera is turned by 30 degrees, so the canvas has to take over its rotation as well
        // as its position to meet the screen corners.
        auto camera = MakeCamera(orthographic, {10, 20, -10}, 30);
        auto& go = GameObject::Create("Canvas");
        auto canvas = go.AddComponent<ui::Canvas>();
        canvas->renderMode = ui::Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
        canvas->planeDistance = 50;
        ui::Canvas::ForceUpdateCanvases();
        auto& box = GameObject::Create("Box", &go.transform());
        auto rect = box.AddComponent<ui::RectTransform>();
        // With anchors and pivot in the lower-left corner, the anchored position is the box's own
        // lower-left corner. No scaler is present and a unit is a pixel, so the box covers x from
        // 100 to 200 and y from 100 to 300.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {100, 200};
        rect->SetAnchoredPosition({100, 100});

        std::string what = orthographic ? "orthographic" : "perspective";
        EXPECT_EQ(box.GetComponent<ui::Canvas>(), nullptr);
        EXPECT_EQ(ui::Canvas::RenderMode::ScreenSpaceCamera, canvas->rootCanvas().renderMode);
        ASSERT_EQ(canvas->eventCamera(), camera.Get()) << what;
        auto corners = go.GetComponent<ui::RectTransform>()->GetWorldCorners();
        // The third number is the canvas's distance from the camera, the planeDistance of 50.
        ExpectNear(camera->WorldToScreenPoint(corners[0]), {0, 0, 50}, what + " lower-left");
        ExpectNear(camera->WorldToScreenPoint(corners[2]), {1000, 2000, 50}, what + " upper-right");

        Vector2 local;
        ASSERT_TRUE(ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {150, 200}, camera.Get(), local));
        // Local points count from the pivot: (150, 200) minus (100, 100) is (50, 100).
        EXPECT_NEAR(local.x, 50, 1e-2) << what;
        EXPECT_NEAR(local.y, 100, 1e-2) << what;
        // No camera is passed here, yet the answer must agree with the camera's view: 199 lies
        // just inside the right edge at 200 and 201 just outside.
        EXPECT_TRUE(rect->ContainsScreenPoint({199, 299})) << what;
        EXPECT_FALSE(rect->ContainsScreenPoint({201, 150})) << what;
        Vector2 screen = ui::RectTransformUtility::WorldToScreenPoint(camera.Get(), rect->GetWorldCorners()[2]);
        EXPECT_NEAR(screen.x, 200, 1e-2) << what;
        EXPECT_NEAR(screen.y, 300, 1e-2) << what;

        // Behind the camera there is nothing to meet.
        camera->transform().SetPosition({10, 20, 100});
        // The canvas is not updated after the move, so its plane stays at z = -10 + 50 = 40 while
        // the camera looks along positive z from 100.
        EXPECT_FALSE(ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {150, 200}, camera.Get(), local));
        DestroyImmediate(go);
        DestroyImmediate(camera->gameObject());
    }
}

TEST_F(GeometryTest, UpDirectionFollowsTheWorldEulerAngles) {
    // The rows fix the sign and order of the turns. A positive z turn takes up to negative x, and
    // a positive x turn takes it to positive z; in {90, 90, 0} the y turn comes after the x turn
    // and carries that on to positive x.
    struct Case {
        Vector3 euler, up;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 0}},  {{0, 0, 90}, {-1, 0, 0}}, {{180, 0, 0}, {0, -1, 0}},
        {{90, 0, 0}, {0, 0, 1}}, {{90, 90, 0}, {1, 0, 0}},  {{0, 45, 180}, {0, -1, 0}},
    };
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.transform());
    for (const auto& c : cases) {
        // Parent and child each get half, so the expected direction belongs to angles added axis
        // by axis: (45, 45, 0) twice counts as (90, 90, 0). Multiplying the two rotations would
        // give another direction for that row.
        parent.transform().SetEulerAngles(c.euler * 0.5f);
        child.transform().SetLocalEulerAngles(c.euler * 0.5f);
        std::string what = "euler ";
        what += std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," + std::to_string(c.euler.z);
        ExpectNear(child.transform().up(), c.up, what);
    }
}

TEST(ColorUtilityTest, ReadsHtmlColoursAndRejectsEverythingElse) {
    // An empty expected value marks text that must be refused. Short forms double each digit, so
    // the 8 in "#f008" means 0x88. Names match in any letter case, but a trailing space or a
    // missing "#" is not forgiven.
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    const Case cases[] = {
        {"#F00", Color{1, 0, 0, 1}},
        {"#f008", Color{1, 0, 0, 0x88 / 255.0f}},
        {"#336699", Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
        {"#FFFFFF80", Color{1, 1, 1, 128 / 255.0f}},
        {"red", Color{1, 0, 0, 1}},
        {"Teal", Color{0, 128 / 255.0f, 128 / 255.0f, 1}},
        {"LIGHTBLUE", Color{0xAD / 255.0f, 0xD8 / 255.0f, 0xE6 / 255.0f, 1}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#GG0000", std::nullopt},
        {"FF0000", std::nullopt},
        {"red ", std::nullopt},
        {"notacolour", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = ColorUtility::ParseHtmlString(c.text);
        // An assertion rather than an expectation, because the lines below dereference both
        // values.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (!parsed) continue;
        EXPECT_FLOAT_EQ(parsed->r, c.expected->r) << c.text;
        EXPECT_FLOAT_EQ(parsed->g, c.expected->g) << c.text;
        EXPECT_FLOAT_EQ(parsed->b, c.expected->b) << c.text;
        EXPECT_FLOAT_EQ(parsed->a, c.expected->a) << c.text;
    }
    // A grey with half alpha differs from a fresh colour, so an overwrite by the failed parse
    // would show.
    Color kept{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(ColorUtility::TryParseHtmlString("#nope", kept));
    EXPECT_EQ(kept, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << "a failed parse leaves the colour alone";
    EXPECT_TRUE(ColorUtility::TryParseHtmlString("#000", kept));
    EXPECT_EQ(kept, Color::black());
}

TEST(RandomStreamTest, StreamsReplayFromTheirSeedOrTheEnginesAndStayInRange) {
    // Takes the stream by reference, so each call continues where the last one stopped.
    auto draw = [](RandomStream& stream) {
        std::vector<double> out;
        for (int i = 0; i < 200; ++i) out.push_back(stream.NextDouble());
        return out;
    };
    RandomStream a(7), b(7);
    auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // A stream built without a seed takes one from the engine's random source; resetting that
    // source to 42 before each must give equal sequences.
    Random::InitState(42);
    RandomStream fromEngine;
    auto engineDrawn = draw(fromEngine);
    Random::InitState(42);
    RandomStream again;
    EXPECT_EQ(engineDrawn, draw(again)) << "seeded from the engine's source";
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is excluded, so the results run from -2 to 2. Over 2000 draws from five
        // values both ends should turn up, and the fixed seed 7 keeps the outcome the same on each
        // run.
        int n = a.Next(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        sawLow = sawLow || n == -2;
        sawHigh = sawHigh || n == 2;
        float f = a.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        // Unlike the whole numbers, a float may equal its upper bound.
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // A range of no width gives back its lower bound.
    EXPECT_EQ(a.Next(5, 5), 5);
}

} // namespace
