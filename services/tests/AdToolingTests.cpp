/*
 * Runs the ad tooling against small but real surroundings: a local HTTP server on its own thread,
 * a zip archive built for the test, dependency files and a settings asset in the test's data
 * folder. Download cases await a task by running frames, then look at the result, the files left
 * behind and the console. The settings cases copy fields between an in-memory object and the SDK's
 * asset, which is found through the resource root. The dashboard case needs no fixture, as it
 * works only on switches in memory.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <zip.h>

#include <fstream>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/async/RunFrames.h"
#include "platform/engine/Resources.h"
#include "services/ads/AdSettings.h"
#include "services/ads/tooling/PackageImportHelper.h"

using namespace services;

namespace {

// The server's handlers run on the server thread and the zip route reads the archive member there.
// The archive is therefore filled before the thread starts and is not written again while the
// server runs.
class AdTooling : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        // The base setup goes first because building the archive needs the data folder.
        EngineWithDataFolder::SetUp();
        // One entry belongs inside the target folder and three lead out of it: by a leading "..",
        // by an absolute path, and by climbing further than it descended. "sdk/../../up.txt" goes
        // down one level and up two.
        archive = MakeZip({{"sdk/readme.txt", "inside"}, {"../escaped.txt", "outside"}, {"/tmp/absolute-escape.txt", "abs"},
                           {"sdk/../../up.txt", "up"}});
        // Like the release service, it answers only requests that name a user agent.
        server.Get("/latest", [](const httplib::Request& req, httplib::Response& res) {
            // A missing header reads as empty text and is answered with 403, so the version test
            // passes only if the helper sends this exact user agent.
            if (req.get_header_value("User-Agent") != "request") {
                res.status = 403;
                return;
            }
            res.set_content(R"({"tag_name": "7.4.1"})", "application/json");
        });
        // The transfer succeeds and only the parsing can fail, which separates this case from an
        // unknown path.
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.set_content("not json", "text/plain"); });
        server.Get("/sdk.zip", [this](const httplib::Request&, httplib::Response& res) { res.set_content(archive, "application/zip"); });
        // The system picks a free port, so parallel runs do not collide. Binding on this thread
        // makes the port known before any address is built from it.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // Stopping ends the listening loop, which lets the join return. The join is needed because
        // destroying a thread that is still joinable ends the process; the check covers a setup
        // that gave up before starting it.
        server.stop();
        if (thread.joinable()) thread.join();
        EngineWithDataFolder::TearDown();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Builds the archive as a file in the data folder, reads it back as bytes and removes the
    // file, so the folder later holds only what the tools wrote.
    std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
        auto path = (dataFolder / "built.zip").string();
        int error = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(za, nullptr);
        // The zip library does not copy these buffers and reads them only on closing. The entries
        // are therefore bound by reference and must outlive the close; a copy made inside the loop
        // would be gone by then.
        for (auto& [name, content] : entries)
            EXPECT_GE(zip_file_add(za, name.c_str(), zip_source_buffer(za, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8), 0);
        // Closing is what writes the archive, so the file can be read only after this.
        EXPECT_EQ(zip_close(za), 0);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(path);
        return bytes;
    }
    // Runs frames until the task completes and hands back its result. The limit of 6000 frames
    // turns a stuck transfer into a failed expectation instead of an endless wait.
    template <class T>
    T Await(const platform::Task<T>& task) {
        // The transfers run on worker threads: frames alone can outrun them in an optimised build.
        EXPECT_TRUE(platform::RunFramesUntilCompleted(task, 6000));
        return task.Result();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // anything reads the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dataFolder / name) << text; }

    std::string archive;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// An unknown path and an unreadable body both answer with an empty version instead of failing the
// task. The caller sees only the empty text; the reason goes to the console.
TEST_F(AdTooling, VersionQueryReadsTheTagAndAnswersEmptyOnFailure) {
    EXPECT_EQ(Await(PackageImportHelper::FetchLatestVersion(Url("/latest"))), "7.4.1");
    EXPECT_EQ(Await(PackageImportHelper::FetchLatestVersion(Url("/missing"))), "");
    EXPECT_EQ(Await(PackageImportHelper::FetchLatestVersion(Url("/broken"))), "");
    EXPECT_TRUE(console.ContainsSubstring("Failed to fetch version: "));
}

TEST_F(AdTooling, ArchiveEntriesOutsideTheTargetFolderAreRefusedAndNothingIsWrittenForThem) {
    // One refused entry makes the whole call answer false, yet the good entry is still unpacked. A
    // false result therefore does not mean that the target folder is empty.
    EXPECT_FALSE(Await(PackageImportHelper::DownloadThenUnZip(Url("/sdk.zip"), "sdk", "Plugins/Sdk")));
    auto target = dataFolder / "Plugins/Sdk";
    std::ifstream in(target / "sdk/readme.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "inside");
    // These are the places the entries would reach from Plugins/Sdk: "../escaped.txt" and
    // "sdk/../../up.txt" both come out one level up, in Plugins.
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Plugins/escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Plugins/up.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute-escape.txt"));
    EXPECT_TRUE(console.ContainsSubstring("Refused archive entry outside the target folder: ../escaped.txt"));

    // Only http and https; a failed download is reported with its error.
    EXPECT_FALSE(Await(PackageImportHelper::DownloadThenUnZip("file:///etc/passwd", "local", "Plugins/Local")));
    // The server has no such route, so its 404 answer counts as a failed download.
    EXPECT_FALSE(Await(PackageImportHelper::DownloadThenUnZip(Url("/absent.zip"), "absent", "Plugins/Absent")));
    EXPECT_TRUE(console.ContainsSubstring(" Failed to download zip file: "));
    // The unsupported scheme is turned down before the target folder is created.
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Plugins/Local"));
}

TEST_F(AdTooling, DependencyFilesGiveTheFirstVersionsAndSkipShortOrMalformedEntries) {
    struct Case {
        const char* xml;
        std::optional<std::string> android, ios;
    };
    // The Android version is the third part of a spec split at colons, the iOS one an attribute.
    // In the second row "com.yandex.android" has a single part and is skipped, so "a:b:2.0" gives
    // 2.0. The fourth row is cut off: although "a:b:1" can be read in it, a malformed file gives
    // nothing.
    const std::vector<Case> cases = {
        {R"(<dependencies><androidPackages><androidPackage spec="com.yandex.android:mobileads:7.3.0"/></androidPackages>
            <iosPods><iosPod name="YandexMobileAds" version="7.3.1"/></iosPods></dependencies>)", "7.3.0", "7.3.1"},
        {R"(<dependencies><androidPackages><androidPackage spec="com.yandex.android"/><androidPackage spec="a:b:2.0"/>
            </androidPackages></dependencies>)", "2.0", std::nullopt},
        {R"(<dependencies><androidPackages><androidPackage/></androidPackages></dependencies>)", std::nullopt, std::nullopt},
        {R"(<dependencies><androidPackages><androidPackage spec="a:b:1")", std::nullopt, std::nullopt},
        {"not xml at all", std::nullopt, std::nullopt},
    };
    for (auto& c : cases) {
        // The same file is overwritten for each case, since opening it for output drops the old
        // text.
        Write("deps.xml", c.xml);
        auto [android, ios] = PackageImportHelper::ParseXmlFileGetPackageVersion(dataFolder / "deps.xml");
        EXPECT_EQ(android, c.android) << c.xml;
        EXPECT_EQ(ios, c.ios) << c.xml;
    }
    // A file that is not there gives two empty strings, whereas a file without versions gives
    // absent values. The comparison with "" would fail for an absent value, so the two outcomes
    // stay distinct.
    auto missing = PackageImportHelper::ParseXmlFileGetPackageVersion(dataFolder / "none.xml");
    EXPECT_EQ(missing.first, "");
    EXPECT_EQ(missing.second, "");
}

} // namespace

namespace {

// The configuration editor's copy of the AdMob settings to and from the SDK's own asset.
class AdMobSettingsCopy : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        // Opening an output file does not create its folder, so this must exist before an asset is
        // written.
        std::filesystem::create_directories(dataFolder / "Resources");
        // The settings look the asset up by name under the resource root, which now is the test's
        // own folder.
        platform::Resources::SetRoot(dataFolder / "Resources");
    }
    void WriteAsset(const std::string& json) {
        std::ofstream(dataFolder / "Resources" / "GoogleMobileAdsSettings.json") << json;
    }
    // Comparing parsed JSON covers all the stored fields at once and does not depend on their
    // order or spacing.
    static nlohmann::json AssetFields(const platform::sdk::GoogleMobileAdsSettings& asset) {
        return nlohmann::json::parse(platform::ToPlainJsonText(asset));
    }
};

TEST_F(AdMobSettingsCopy, LoadAndSaveCopyTheSevenSdkFieldsAndTellTheChangeCallback) {
    WriteAsset(R"({"adMobAndroidAppId": "ca-app-pub-1~2", "adMobIOSAppId": "ca-app-pub-3~4", "optimizeInitialization": true,
                   "optimizeAdLoading": false, "enableKotlinXCoroutinesPackagingOption": true,
                   "validateGradleDependencies": true, "userTrackingUsageDescription": "Ads that fit you"})");
    AdMobSettings settings;
    // This field has no counterpart in the asset. It is set before loading to show that the load
    // overwrites only what the asset holds.
    settings.mEnableTestMode = true;
    settings.LoadAdmobSetting();
    EXPECT_EQ(settings.mAndroidAppId, "ca-app-pub-1~2");
    EXPECT_EQ(settings.mIOSAppId, "ca-app-pub-3~4");
    EXPECT_TRUE(settings.mOptimizeInitialization);
    EXPECT_FALSE(settings.mOptimizeAdLoading);
    EXPECT_TRUE(settings.enableKotlinXCoroutinesPackagingOption);
    EXPECT_TRUE(settings.mValidateGradleDependencies);
    EXPECT_EQ(settings.mUserTrackingUsageDescription, "Ads that fit you");
    EXPECT_TRUE(settings.mEnableTestMode) << "fields the asset does not hold stay as they were";

    // Without a change callback the save still writes.
    settings.mAndroidAppId = "ca-app-pub-9~9";
    settings.SaveAdmobSetting();
    settings.mIOSAppId = "ca-app-pub-8~8";
    settings.mOptimizeAdLoading = true;
    settings.mValidateGradleDependencies = false;
    settings.mUserTrackingUsageDescription = "";
    std::vector<nlohmann::json> told;
    // The fields are captured while the callback runs. Their equality with the saved asset shows
    // that the callback comes after the new values were copied in.
    settings.OnDataChange = [&](const std::shared_ptr<platform::sdk::GoogleMobileAdsSettings>& asset) {
        told.push_back(AssetFields(*asset));
    };
    settings.SaveAdmobSetting();
    // The first save had no callback, so only the second one is reported.
    ASSERT_EQ(told.size(), 1u);
    auto saved = AssetFields(*platform::Resources::Load<platform::sdk::GoogleMobileAdsSettings>("GoogleMobileAdsSettings"));
    EXPECT_EQ(told[0], saved);
    // The loaded values of the two untouched switches are written back unchanged, and the emptied
    // description is stored as an empty string rather than left out.
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"adMobAndroidAppId": "ca-app-pub-9~9", "adMobIOSAppId": "ca-app-pub-8~8",
        "optimizeInitialization": true, "optimizeAdLoading": true, "enableKotlinXCoroutinesPackagingOption": true,
        "validateGradleDependencies": false, "userTrackingUsageDescription": ""})"));

    settings.AppIdChanged();
    EXPECT_TRUE(console.ContainsSubstring("Admob app id changed"));
}

// The resource folder exists but holds no asset. Loading then keeps the fields as they are, and
// saving does not call the change callback, so a listener never hears of a save that did not
// happen.
TEST_F(AdMobSettingsCopy, WithoutTheSdkAssetNothingIsCopiedAndTheErrorSaysWhy) {
    AdMobSettings settings;
    settings.mAndroidAppId = "kept";
    int told = 0;
    settings.OnDataChange = [&](const auto&) { ++told; };
    settings.LoadAdmobSetting();
    settings.SaveAdmobSetting();
    EXPECT_EQ(settings.mAndroidAppId, "kept");
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(console.ContainsSubstring("No mobile-ads settings asset at GoogleMobileAdsSettings"));
}

} // namespace

namespace {

TEST(YandexDashboardTest, AdaptersAreKeyedByTheNetworkConstantsAndTheChangeHandlersLeaveTheSwitches) {
    using D = YandexDashboard;
    struct Adapter {
        const char* key;
        bool D::*on;
        void (D::*changed)();
    };
    // The rows follow the order in which the dashboard lists its adapters, because the check below
    // compares by position. A new adapter needs its row at the same index.
    const std::vector<Adapter> adapters{
        {YandexAdNetwork::Adcolony, &D::useAdcolonyAdapter, &D::OnAdcolonyValueChanged},
        {YandexAdNetwork::Applovin, &D::useApplovinAdapter, &D::OnApplovinValueChanged},
        {YandexAdNetwork::Bigoads, &D::useBigoadsAdapter, &D::OnBigoadsValueChanged},
        {YandexAdNetwork::Chartboost, &D::useChartboostAdapter, &D::OnChartboostValueChanged},
        {YandexAdNetwork::Google, &D::useGoogleAdapter, &D::OnGoogleValueChanged},
        {YandexAdNetwork::Inmobi, &D::useInmobiAdapter, &D::OnInmobiValueChanged},
        {YandexAdNetwork::Ironsource, &D::useIronsourceAdapter, &D::OnIronsourceValueChanged},
        {YandexAdNetwork::Mintegral, &D::useMintegralAdapter, &D::OnMintegralValueChanged},
        {YandexAdNetwork::Mytarget, &D::useMytargetAdapter, &D::OnMytargetValueChanged},
        {YandexAdNetwork::Pangle, &D::usePangleAdapter, &D::OnPangleValueChanged},
        {YandexAdNetwork::Startapp, &D::useStartappAdapter, &D::OnStartappValueChanged},
        {YandexAdNetwork::Tapjoy, &D::useTapjoyAdapter, &D::OnTapjoyValueChanged},
        {YandexAdNetwork::UAds, &D::useUAdsAdapter, &D::OnUAdsValueChanged},
        {YandexAdNetwork::Vungle, &D::useVungleAdapter, &D::OnVungleValueChanged},
    };
    D dashboard;
    // Every second switch is turned on, 7 of the 14, so a key paired with its neighbour's switch
    // would show a wrong state.
    for (size_t i = 0; i < adapters.size(); i += 2) dashboard.*adapters[i].on = true;
    auto info = dashboard.AdapterInfo();
    ASSERT_EQ(info.size(), adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        SCOPED_TRACE(adapters[i].key);
        EXPECT_EQ(info[i].first, adapters[i].key);
        EXPECT_EQ(info[i].second.first, i % 2 == 0);
        (dashboard.*adapters[i].changed)();
        // The change handler was just called through its member pointer and must leave the switch
        // as it was.
        EXPECT_EQ(dashboard.*adapters[i].on, i % 2 == 0);
    }
    // The rows compare the keys with the same constants, which would not notice a changed text, so
    // two of them are spelled out here.
    EXPECT_EQ(std::string(YandexAdNetwork::Adcolony), "adcolony");
    EXPECT_EQ(std::string(YandexAdNetwork::Vungle), "vungle");
    dashboard.ResetCacheNetworkAdapters();
    for (auto& adapter : adapters) EXPECT_FALSE(dashboard.*adapter.on) << adapter.key;
}

} // namespace
