// The capture camera (its object, framing, layers and PNG file) and the developer console gesture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "features/components/FeatureScreenCaptureService.h"
#include "features/components/FeatureToolRuntime.h"
#include "foundation/log/LogService.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Input.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Screen.h"

namespace {

using features::FeatureScreenCaptureService;
using features::FeatureToolRuntime;
using namespace platform;

// Tells whether the capture camera was already cleared when the component's destroy hook ended.
class DestroyProbe : public Cloneable<DestroyProbe, FeatureScreenCaptureService> {
public:
    // Borrowed from the fixture, which must outlive the component, because the destroy hook writes
    // through it without a null check.
    bool* clearedOnDestroy = nullptr;

protected:
    void OnDestroy() override {
        // The base hook has to run first: the next line records what that hook leaves in
        // CaptureCamera, so reading it earlier would still find the camera there.
        FeatureScreenCaptureService::OnDestroy();
        *clearedOnDestroy = !CaptureCamera;
    }
};

// The screen is 768 by 1024 and the main camera's orthographic size is 5, so 1024 pixels of height
// span 10 world units and one pixel is about 0.0098 units. The positions and sizes the tests
// expect follow from these numbers.
class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        ProjectContext::Reset();
        ProjectContext::AddInstallStep(
            [](di::DiContainer& c) { c.Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle(); });
        ProjectContext::Container();
        Screen::SetResolution(768, 1024);
        auto& camObject = GameObject::Create("Main Camera");
        camObject.transform().SetPosition({1, 2, -10});
        // With the camera unturned, a capture that ignored its rotation would still land on the
        // right point; the quarter turn makes that mistake show.
        camObject.transform().SetEulerAngles({0, 0, 90});
        mainCam = camObject.AddComponent<Camera>();
        mainCam->orthographic = true;
        mainCam->orthographicSize = 5;
        auto probe = GameObject::Create("Capture").AddComponent<DestroyProbe>();
        probe->clearedOnDestroy = &clearedOnDestroy;
        service = probe;
        // The capture camera is made when the component starts, so a frame has to run before a
        // test can use Capture().
        FrameLoop::Main().RunFrame();
    }
    void TearDown() override {
        ProjectContext::Reset();
        Engine::Reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // Made on the first call and the same afterwards, so tests that write no file leave nothing
    // for TearDown to remove.
    std::filesystem::path Folder() {
        if (folder.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-capture-XXXXXX").string();
            // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
            // only once the call has succeeded.
            if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
            folder = pattern;
        }
        return folder;
    }
    // Dereferences without a check, so it is usable only between the component's start and its
    // destruction.
    Camera& Capture() { return *service->CaptureCamera; }

    Ref<Camera> mainCam;
    Ref<FeatureScreenCaptureService> service;
    std::filesystem::path folder;
    bool clearedOnDestroy = false;
};

TEST_F(ScreenCaptureTest, StartMakesADisabledCaptureCameraChildThatDestroyClears) {
    ASSERT_TRUE(service->CaptureCamera);
    GameObject& object = service->CaptureCamera->gameObject();
    EXPECT_EQ(object.name(), "CaptureCamera");
    EXPECT_EQ(object.transform().parent(), &service->transform());
    EXPECT_EQ(service->cameraObj.Get(), &object);
    EXPECT_FALSE(service->CaptureCamera->enabled());

    // Only the component goes: the camera's object stays, but the component lets go of it.
    Ref<Camera> camera = service->CaptureCamera;
    DestroyImmediate(service);
    // The destroyed component can no longer be asked, so the probe's flag carries the answer out.
    EXPECT_TRUE(clearedOnDestroy);
    EXPECT_TRUE(camera);
}

// The capture sits where the pointer's screen point meets the main camera's world (turned with
// it), at the main camera's depth, and shows height / main camera's pixel height of its view.
TEST_F(ScreenCaptureTest, CaptureFramesThePointerAtTheMainCamerasScaleAndFreesItsTarget) {
    struct Case {
        int width, height;
        float orthographicSize;
    };
    // The orthographic size is half the view's height in world units: 512 of 1024 pixels give 5 *
    // 0.5 = 2.5, and 200 pixels give 5 * 200 / 1024 = 0.977. The width does not enter into it.
    const Case cases[] = {{512, 512, 2.5f}, {300, 200, 5 * (100.0f / 1024) * 2}};
    Capture().backgroundColor = Color{1, 0, 0, 0.5f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // 100 pixels right of the screen's centre: 100 * 10 / 1024 world units along the main
        // camera's x axis, which its quarter turn points up the world's y axis.
        auto texture = service->CaptureToTexture(*mainCam, c.width, c.height, {384 + 100, 512});
        // The offset is 100 * 10 / 1024 = 0.977 units from the camera's (1, 2). Without the turn
        // the capture would sit at (1.977, 2); with it, x stays 1 and y becomes 2.977.
        Vector3 at = Capture().transform().position();
        EXPECT_NEAR(at.x, 1, 1e-5);
        EXPECT_NEAR(at.y, 2 + 100 * 10.0f / 1024, 1e-5);
        EXPECT_FLOAT_EQ(at.z, -10);
        EXPECT_FLOAT_EQ(Capture().transform().eulerAngles().z, 90);
        EXPECT_TRUE(Capture().orthographic);
        EXPECT_FLOAT_EQ(Capture().orthographicSize, c.orthographicSize);

        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
        EXPECT_EQ(texture->format(), TextureFormat::RGB24);
        EXPECT_EQ(texture->mipmapCount(), 1);
        // Three bytes a pixel and a single mip level: 300 * 200 * 3 = 180000 bytes in the second
        // case.
        EXPECT_EQ(texture->GetRawTextureData().size(), static_cast<size_t>(c.width * c.height * 3));
        // Nothing is drawn: the render leaves the camera's background, without its alpha.
        EXPECT_EQ(texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
        EXPECT_EQ(texture->GetPixel(c.width - 1, c.height - 1), (Color{1, 0, 0, 1}));

        // The capture leaves no target on the camera and no active render texture, so later
        // rendering is not drawn into the picture's buffer, and the camera does not start
        // rendering by itself.
        EXPECT_FALSE(Capture().targetTexture);
        EXPECT_FALSE(RenderTexture::active());
        EXPECT_FALSE(Capture().enabled());
    }

    // A world point is taken as it is, at the main camera's depth.
    auto texture = service->CaptureToTextureWithWorldPos(*mainCam, 64, 32, {7, -3, 40});
    EXPECT_EQ(Capture().transform().position(), (Vector3{7, -3, -10}));
    // The scale is that of the pointer capture: 32 pixels of height give 5 * 32 / 1024 = 0.15625.
    EXPECT_FLOAT_EQ(Capture().orthographicSize, 5 * (16.0f / 1024) * 2);
    EXPECT_EQ(texture->width(), 64);

    EXPECT_THROW(service->CaptureToTexture(*mainCam, 0, 10, {0, 0}), std::invalid_argument);
}

TEST_F(ScreenCaptureTest, CaptureToFileWritesAnRgbPngOfTheCapturesSize) {
    Capture().backgroundColor = Color{0, 0, 1, 1};
    auto path = Folder() / "capture.png";
    // The path already holds a file, which the capture must replace; text left at the start would
    // break the signature check below.
    std::ofstream(path) << "an earlier picture";
    auto texture = service->CaptureToFile(*mainCam, 300, 200, {0, 0}, path.string());
    EXPECT_EQ(texture->width(), 300);

    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last byte read below is at index 25: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // type, 4 each of width and height, then bit depth and colour type. Stopping here keeps those
    // reads inside the string.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores numbers with the highest byte first, so 300 is 0, 0, 1, 44, read as 1 * 256 + 44.
    // The cast matters where char is signed: a byte above 127 would otherwise turn negative and
    // spoil the higher bits.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 300u);
    EXPECT_EQ(be32(20), 200u);
    EXPECT_EQ(bytes[24], 8) << "bits a channel";
    EXPECT_EQ(bytes[25], 2) << "colour type RGB, no alpha";
    // A correct header does not prove that the pixels were written, so the file is decoded and its
    // middle pixel compared.
    auto decoded = ImageDecoder::Decode(bytes);
    EXPECT_EQ(decoded->GetPixel(150, 100), Color::blue());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left beside it";

    // A folder that does not exist: an error, not a texture that looks saved.
    EXPECT_THROW(service->CaptureToFile(*mainCam, 8, 8, {0, 0}, (Folder() / "missing" / "c.png").string()),
                 std::runtime_error);
}

TEST_F(ScreenCaptureTest, CullingMaskKeepsTheNamedLayersAndLogsUnknownNames) {
    LayerMask::DefineLayer(8, "Capture");
    ConsoleCapture console;
    service->ModifyCullingMask(std::vector<std::string>{"Capture", "Nothing"});
    // The unknown name is logged and adds no bit, while the known name beside it still counts: 1
    // << 8 = 256.
    EXPECT_EQ(Capture().cullingMask, 1 << 8);
    EXPECT_EQ(console.Texts(), std::vector<std::string>{"Layer 'Nothing' invalid."});

    console.Clear();
    service->ModifyCullingMask(std::vector<std::string>{"UI", "Capture", "Default"});
    // The order of the names does not matter: UI is layer 5, Capture 8 and Default 0, so the mask
    // is 32 + 256 + 1 = 289.
    EXPECT_EQ(Capture().cullingMask, 1 << 5 | 1 << 8 | 1);
    EXPECT_TRUE(console.Texts().empty());

    // The number is taken as the mask itself, here layers 4 and 5. Layers 0 and 8 from the call
    // before are gone, so a mask is replaced, not added to.
    service->ModifyCullingMask(0x30);
    EXPECT_EQ(Capture().cullingMask, 0x30);

    // Project layers go with the engine's reset.
    Engine::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Capture"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
}

// The console and the component that watches for the gesture share one object, and a frame runs
// before any input so that both have started.
class ConsoleGestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        auto& object = GameObject::Create("Console");
        console = object.AddComponent<ui::DeveloperConsole>();
        object.AddComponent<FeatureToolRuntime>();
        FrameLoop::Main().RunFrame();
    }
    void TearDown() override { Engine::Reset(); }
    static void Frame() { FrameLoop::Main().RunFrame(); }
    // Puts down the fingers from `from` up to but not including `to`, so Fingers(4, 5) adds a
    // fifth to the four of Fingers(0, 4) without lifting them.
    static void Fingers(int from, int to) {
        for (int id = from; id < to; ++id) Input::BeginTouch(id, {10.0f * id, 10});
    }

    Ref<ui::DeveloperConsole> console;
};

TEST_F(ConsoleGestureTest, TheFifthFingersPressTogglesTheConsoleAndAHeldPressDoesNot) {
    Fingers(0, 4);
    Frame();
    Input::PressMouseButton(0);
    Frame();
    EXPECT_FALSE(console->IsActive()) << "four fingers are not enough";
    // The button has to come up for a frame, or the next press would be the same one held on.
    Input::ReleaseMouseButton(0);
    Frame();

    // The fifth finger and the press arrive in the same frame, and that is enough to toggle.
    Fingers(4, 5);
    Input::PressMouseButton(0);
    Frame();
    EXPECT_TRUE(console->IsActive());
    EXPECT_TRUE(console->hasInputFocus());

    Frame();
    Frame();
    EXPECT_TRUE(console->IsActive()) << "the press held on does not toggle again";

    // The five fingers stay down, so a new press alone closes the console and takes its input
    // focus away.
    Input::ReleaseMouseButton(0);
    Frame();
    Input::PressMouseButton(0);
    Frame();
    EXPECT_FALSE(console->IsActive());
    EXPECT_FALSE(console->hasInputFocus());
}

// A finger lifted in the frame of the press is still reported, but is no longer on the screen.
TEST_F(ConsoleGestureTest, AFingerLiftedWithThePressDoesNotCount) {
    Fingers(0, 5);
    Frame();
    Input::EndTouch(4, {40, 10});
    Input::PressMouseButton(0);
    Frame();
    // The count still says 5 with only four fingers left on the screen, so the gesture cannot go
    // by touchCount alone; it has to leave out touches that have ended.
    EXPECT_EQ(Input::touchCount(), 5);
    EXPECT_FALSE(console->IsActive());
}

} // namespace
