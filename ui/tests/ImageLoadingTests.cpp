// Pictures for views: packaged sprites with their placeholder, and downloads by URL from a
// loopback server: one download per URL, the loading icon, the fade-in, failures and refusals.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>


#include "foundation/assets/GameAssets.h"
#include "foundation/log/LogService.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/core/Console.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/tests/TestPictures.h"
#include "ui/images/LoadImageHelper.h"

namespace {

using namespace platform;

using picturetest::EncodePng;

// A PNG whose header declares 60000 x 60000 pixels.
std::string HugePngHeader() { return picturetest::PngHeaderOnly(60000, 60000); }

// Gives each test fresh engine and asset state, a running HTTP server with a request counter, and
// a helper resolved from its own container. The server answers on its own thread while the test
// drives the frame loop, so the counters are the data both threads touch.
class ImageLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        AssetSystem::Reset();
        // Asset loads finish a frame late instead of at once, so tests have to run frames through
        // Finish before reading a result.
        AssetSystem::SetCompletionDelayFrames(1);
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        auto& catalog = AssetSystem::Catalog();
        catalog.Clear();
        catalog.RegisterAsset<Sprite>("Icons/Star", [] {
            auto s = std::make_shared<Sprite>();
            s->name = "Star";
            return s;
        });
        // The placeholder carries a different name from its key, which lets a test recognise it by
        // name when a sprite is missing.
        catalog.RegisterAsset<Sprite>("None_Texture", [] {
            auto s = std::make_shared<Sprite>();
            s->name = "None";
            return s;
        });
        catalog.RegisterTemplate("LoadingIcon", [](GameObject& root) { root.AddComponent<platform::ui::Image>(); });

        // Counts requests before routing, so paths that end in an error are counted too. Returning
        // Unhandled lets the normal route still produce the answer.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(requestsMutex_);
            ++requests_[req.path];
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(EncodePng(4, 3), "image/png");
        });
        server_.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server_.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            // Only a header is sent, so the refusal has to rest on the declared size: 60000 x
            // 60000 is 3.6 billion pixels.
            res.set_content(HugePngHeader(), "image/png");
        });
        server_.Get("/corrupt.png", [](const httplib::Request&, httplib::Response& res) {
            // Thirty bytes end inside the first chunk: 8 of signature, 4 of length, 4 of type and
            // 13 of header data make 29, leaving one byte of the checksum.
            res.set_content(EncodePng(4, 3).substr(0, 30), "image/png");
        });
        // Binding is separate from listening so that the chosen port is known before the thread
        // starts and Url can use it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server_.is_running()) std::this_thread::yield();

        container_ = di::DiContainer::Create();
        container_->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
        container_->Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
        container_->Bind<foundation::ObjectPoolManager>().AsCached();
        container_->Bind<::ui::LoadImageHelper>().AsCached();
        container_->Start();
        helper_ = container_->Resolve<::ui::LoadImageHelper>();
    }
    void TearDown() override {
        // Stopping comes before joining, because the thread stays inside listen_after_bind until
        // the server stops.
        server_.stop();
        thread_.join();
        // The test's own reference to the helper goes before the container that made it is
        // disposed.
        helper_.reset();
        container_->Dispose();
        Engine::Reset();
        AssetSystem::Reset();
        AssetSystem::Catalog().Clear();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    template <class T>
    static void Finish(const Task<T>& task) {
        // Runs frames until the task completes or the limit is reached. The one-millisecond sleep
        // between checks gives the server and download real time to progress, since frames alone
        // could run out first.
        FrameLoop::Main().RunUntil(
            [&] {
                if (task.IsCompleted()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            20000);
        // A fatal assertion leaves only this function, not the calling test, and needs a void
        // return type.
        ASSERT_TRUE(task.IsCompleted());
    }
    Ref<platform::ui::Image> MakeImage(const std::string& name, float alpha) {
        auto image = GameObject::Create(name).AddComponent<platform::ui::Image>();
        // Three distinct colour values let a test tell whether a fade changed more than the alpha.
        image->SetColor(Color{0.2f, 0.4f, 0.6f, alpha});
        return image;
    }
    // Counts direct children that are switched on; an inactive child, such as a pooled object
    // still attached, does not count.
    static int ActiveChildren(const Ref<platform::ui::Image>& image) {
        int n = 0;
        for (int i = 0; i < image->transform().childCount(); ++i)
            if (image->transform().GetChild(i).gameObject().activeSelf()) ++n;
        return n;
    }
    int Requests(const std::string& path) {
        // The server thread increments the same map. A path that was not requested yet reads as 0,
        // because the lookup inserts a zero entry.
        std::lock_guard lock(requestsMutex_);
        return requests_[path];
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex requestsMutex_;
    std::map<std::string, int> requests_;
    std::shared_ptr<di::DiContainer> container_;
    std::shared_ptr<::ui::LoadImageHelper> helper_;
    ConsoleCapture console_;
};

TEST_F(ImageLoadingTest, PackagedSpriteFallsBackToThePlaceholder) {
    auto star = helper_->LoadLocalSprite("Icons/Star");
    Finish(star);
    ASSERT_TRUE(star.Result());
    EXPECT_EQ(star.Result()->name, "Star");
    auto missing = helper_->LoadLocalSprite("Icons/Nothing");
    Finish(missing);
    // The result must exist even though the key is unknown: a missing sprite yields the
    // placeholder, not null.
    ASSERT_TRUE(missing.Result());
    EXPECT_EQ(missing.Result()->name, "None");
}

// Starts three requests for one address before any frame runs. The first image owns the download,
// the second image request returns at once without waiting, and the texture request shares the
// result.
TEST_F(ImageLoadingTest, OverlappingRequestsShareOneDownloadAndTheImageFadesBackToItsAlpha) {
    auto first = MakeImage("First", 0.5f);
    auto second = MakeImage("Second", 1.0f);
    Ref<platform::ui::Image> icon;
    auto a = helper_->LoadSpriteFromUrl(first, Url("/pic.png"), [&](Ref<platform::ui::Image> i) { icon = i; });
    auto b = helper_->LoadSpriteFromUrl(second, Url("/pic.png"));
    auto texture = helper_->LoadTextureFromUrl(Url("/pic.png"));
    EXPECT_TRUE(b.IsCompleted());
    // While loading, the image is fully transparent and keeps its aspect; both settings are
    // checked again once the picture has arrived.
    EXPECT_FLOAT_EQ(first->color().a, 0.0f);
    EXPECT_TRUE(first->preserveAspect);
    Finish(a);
    Finish(texture);
    EXPECT_EQ(Requests("/pic.png"), 1);
    EXPECT_TRUE(icon);
    EXPECT_EQ(ActiveChildren(first), 0);  // the icon went back to its pool
    ASSERT_TRUE(first->sprite());
    // Compares the texture pointers, so an equal but separately decoded copy would fail.
    EXPECT_EQ(first->sprite()->texture, texture.Result());
    EXPECT_EQ(first->sprite()->rect.width, 4);
    EXPECT_EQ(first->sprite()->rect.height, 3);
    EXPECT_FALSE(first->preserveAspect);
    // The second image was left alone.
    EXPECT_FALSE(second->sprite());
    EXPECT_FLOAT_EQ(second->color().a, 1.0f);
    // Fades from 0 to the image's own alpha over half a second.
    FrameLoop::Main().RunFrames(40);
    EXPECT_FLOAT_EQ(first->color().a, 0.5f);
    // Red is unchanged, so the fade moved the alpha without resetting the image's tint.
    EXPECT_FLOAT_EQ(first->color().r, 0.2f);
    // Cached from now on: given at once, no new download.
    auto third = MakeImage("Third", 1.0f);
    auto c = helper_->LoadSpriteFromUrl(third, Url("/pic.png"));
    // No frame has run since the call, so completion here shows that the cached picture was
    // applied synchronously.
    EXPECT_TRUE(c.IsCompleted());
    ASSERT_TRUE(third->sprite());
    EXPECT_EQ(third->sprite()->texture, first->sprite()->texture);
    EXPECT_EQ(Requests("/pic.png"), 1);
}

// Follows one address through a 404: the image gets its former look back, the address stays marked
// as downloading, and later calls meet that finished request instead of the server.
TEST_F(ImageLoadingTest, FailedDownloadRestoresTheImageAndIsNotTriedAgain) {
    auto image = MakeImage("Avatar", 0.8f);
    // Set explicitly because loading switches it on, which makes the later check prove a restore.
    image->preserveAspect = false;
    auto load = helper_->LoadSpriteFromUrl(image, Url("/missing.png"));
    Finish(load);
    EXPECT_FALSE(image->sprite());
    EXPECT_FLOAT_EQ(image->color().a, 0.8f);
    EXPECT_FALSE(image->preserveAspect);
    EXPECT_EQ(ActiveChildren(image), 0);
    EXPECT_TRUE(console_.ContainsSubstring("HTTP error 404"));
    EXPECT_TRUE(console_.ContainsSubstring("LoadTextureFromUrl " + Url("/missing.png") + " - Null texture"));
    // Still true after the failure, since the finished request stays on record; this is what stops
    // a second download.
    EXPECT_TRUE(helper_->IsDownloading(Url("/missing.png")));
    // Later loads wait on the finished request: the same error, nothing downloaded.
    console_.Clear();
    auto sprite = helper_->LoadSpriteFromUrl(Url("/missing.png"));
    Finish(sprite);
    EXPECT_FALSE(sprite.Result());
    // The console was cleared above, so this error was logged again for the new caller.
    EXPECT_TRUE(console_.ContainsSubstring("HTTP error 404"));
    auto again = helper_->LoadSpriteFromUrl(image, Url("/missing.png"));
    EXPECT_TRUE(again.IsCompleted());
    // A few extra frames give an unwanted second request the chance to reach the server before the
    // count is read.
    FrameLoop::Main().RunFrames(5);
    EXPECT_EQ(Requests("/missing.png"), 1);
    EXPECT_FLOAT_EQ(image->color().a, 0.8f);
}

TEST_F(ImageLoadingTest, OversizedOrCorruptPicturesAreRefusedWithAnError) {
    for (std::string path : {"/huge.png", "/corrupt.png"}) {
        auto image = MakeImage(path, 1.0f);
        // Cleared on each pass so that the message checked below belongs to this picture and not
        // to the one before.
        console_.Clear();
        auto load = helper_->LoadSpriteFromUrl(image, Url(path));
        Finish(load);
        EXPECT_FALSE(image->sprite()) << path;
        EXPECT_FLOAT_EQ(image->color().a, 1.0f) << path;
        // The two pictures fail for different reasons: the huge one at the size limit, the cut one
        // in PNG decoding.
        EXPECT_TRUE(console_.ContainsSubstring(path == "/huge.png" ? "exceeds the limit" : "PNG")) << path;
        EXPECT_EQ(helper_->CachedSpriteCount(), 0u) << path;
    }
    // Only http and https addresses.
    auto file = helper_->LoadTextureFromUrl("file:///etc/passwd");
    Finish(file);
    // The refusal arrives as an empty result plus a logged error; the task itself still completes.
    EXPECT_FALSE(file.Result());
    EXPECT_TRUE(console_.ContainsSubstring("Unsupported scheme 'file'"));
}

} // namespace
