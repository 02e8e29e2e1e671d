#include <gtest/gtest.h>

#include <httplib.h>
#include <zip.h>

#include <fstream>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/async/RunFrames.h"
#include "services/ads/tooling/PackageImportHelper.h"

using namespace services;

namespace {

class AdTooling : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        archive = MakeZip({{"sdk/readme.txt", "inside"}, {"../escaped.txt", "outside"}, {"/tmp/absolute-escape.txt", "abs"},
                           {"sdk/../../up.txt", "up"}});
        server.Get("/latest", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"tag_name": "7.4.1"})", "application/json");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.set_content("not json", "text/plain"); });
        server.Get("/sdk.zip", [this](const httplib::Request&, httplib::Response& res) { res.set_content(archive, "application/zip"); });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        server.stop();
        if (thread.joinable()) thread.join();
        EngineWithDataFolder::TearDown();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
        auto path = (dataFolder / "built.zip").string();
        int error = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(za, nullptr);
        for (auto& [name, content] : entries)
            EXPECT_GE(zip_file_add(za, name.c_str(), zip_source_buffer(za, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8), 0);
        EXPECT_EQ(zip_close(za), 0);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(path);
        return bytes;
    }
    template <class T>
    T Await(const platform::Task<T>& task) {
        // The transfers run on worker threads: frames alone can outrun them in an optimised build.
        EXPECT_TRUE(platform::RunFramesUntilCompleted(task, 6000));
        return task.Result();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dataFolder / name) << text; }

    std::string archive;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST_F(AdTooling, VersionQueryReadsTheTagAndAnswersEmptyOnFailure) {
    EXPECT_EQ(Await(PackageImportHelper::FetchLatestVersion(Url("/latest"))), "7.4.1");
    EXPECT_EQ(Await(PackageImportHelper::FetchLatestVersion(Url("/missing"))), "");
    EXPECT_EQ(Await(PackageImportHelper::FetchLatestVersion(Url("/broken"))), "");
    EXPECT_TRUE(console.ContainsSubstring("Failed to fetch version: "));
}

TEST_F(AdTooling, ArchiveEntriesOutsideTheTargetFolderAreRefusedAndNothingIsWrittenForThem) {
    EXPECT_FALSE(Await(PackageImportHelper::DownloadThenUnZip(Url("/sdk.zip"), "sdk", "Plugins/Sdk")));
    auto target = dataFolder / "Plugins/Sdk";
    std::ifstream in(target / "sdk/readme.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "inside");
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Plugins/escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Plugins/up.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute-escape.txt"));
    EXPECT_TRUE(console.ContainsSubstring("Refused archive entry outside the target folder: ../escaped.txt"));

    // Only http and https; a failed download is reported with its error.
    EXPECT_FALSE(Await(PackageImportHelper::DownloadThenUnZip("file:///etc/passwd", "local", "Plugins/Local")));
    EXPECT_FALSE(Await(PackageImportHelper::DownloadThenUnZip(Url("/absent.zip"), "absent", "Plugins/Absent")));
    EXPECT_TRUE(console.ContainsSubstring(" Failed to download zip file: "));
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Plugins/Local"));
}

TEST_F(AdTooling, DependencyFilesGiveTheFirstVersionsAndSkipShortOrMalformedEntries) {
    struct Case {
        const char* xml;
        std::optional<std::string> android, ios;
    };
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
        Write("deps.xml", c.xml);
        auto [android, ios] = PackageImportHelper::ParseXmlFileGetPackageVersion(dataFolder / "deps.xml");
        EXPECT_EQ(android, c.android) << c.xml;
        EXPECT_EQ(ios, c.ios) << c.xml;
    }
    auto missing = PackageImportHelper::ParseXmlFileGetPackageVersion(dataFolder / "none.xml");
    EXPECT_EQ(missing.first, "");
    EXPECT_EQ(missing.second, "");
}

} // namespace
