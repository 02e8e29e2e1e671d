/*
 * Runs the remote mode of the load against a real HTTP server inside the test process. A test
 * decides what the server says by setting infoBody, archiveBytes and serve, and what the device
 * already has through PutOnDevice and StoreInfo; then it loads and checks request counts,
 * progress, log texts, the stored info and the rows. These members are set before Load() and the
 * counts read after it, since the handlers use them on the server's threads while the load runs.
 * The values in the rows show whether a table came from the archive or from the resources.
 */
#include <httplib.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FlowFixture.h"
#include "blueprint/flow/BlueprintInfoData.h"
#include "foundation/text/MD5Utils.h"

using namespace flowtest;
using platform::ConsoleCapture;
using platform::LogType;

namespace {

struct ZipItem {
    std::string name;
    std::string content;
    bool directory = false;
};

// The rows differ from those in the resource files on purpose: c1 is Zed here and Ann there, and
// level 7 exists only here. Shop is left out because it is read from the packaged resources even
// in remote mode.
const std::vector<ZipItem> ArchiveA = {
    {"Character.csv", "Id,Name,Power\nc1,Zed,9\n"},
    {"Level.csv", "Level,Title\n7,Archive\n"},
};

const std::string FallbackWarning = "[BlueprintReader] Unable to get the remote blueprint, continue load from resource";

// How the archive address answers: completely, with a server error, or with a connection that
// breaks off halfway.
enum class Serve { Whole, Error500, CutShort };

// Remote mode against a loopback server on 127.0.0.1: the info document under
// /blueprints/<version>/info and the archive under /archive.zip.
class RemoteFixture : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
        // here before going on with a half-built fixture.
        if (HasFatalFailure()) return;
        // The group in the pattern catches the version in the address, which shows what the
        // configuration put in place of {0}.
        server.Get(R"(/blueprints/([^/]+)/info)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(serverMutex);
            ++infoRequests;
            lastVersion = req.matches[1];
            res.status = infoStatus;
            res.set_content(infoBody, "application/json");
        });
        server.Get("/archive.zip", [this](const httplib::Request&, httplib::Response& res) {
            // The lock covers the counters and the settings, because requests are handled on the
            // server's own threads.
            std::lock_guard lock(serverMutex);
            ++archiveRequests;
            // A copy, because the content provider below still needs the bytes after this handler
            // has returned and released the lock.
            std::string bytes = archiveBytes;
            switch (serve) {
            case Serve::Whole: res.set_content(bytes, "application/zip"); break;
            case Serve::Error500:
                res.status = 500;
                res.set_content("boom", "text/plain");
                break;
            case Serve::CutShort:
                // Announces the whole archive, sends half, then drops the connection.
                res.set_content_provider(bytes.size(), "application/zip",
                                         [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                             // The first call, at offset 0, sends half of the
                                             // bytes; the next one starts at that half and returns
                                             // false, which ends the transfer. Of 300 announced
                                             // bytes the client gets 150.
                                             if (offset > 0) return false;
                                             sink.write(bytes.data(), bytes.size() / 2);
                                             return true;
                                         });
                break;
            }
        });
        // The system picks a free port. Binding comes before the listening thread starts, so the
        // port is known when the addresses below are built.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server.is_running()) std::this_thread::yield();
        config->isResourceMode = false;
        config->currentBlueprintVersion = "1.2";
        config->fetchBlueprintUri = Url("/blueprints/{0}/info");
        // Remote mode needs the resource files as well: for the packaged Shop table and for the
        // tables that fall back.
        WriteAllResources();
        archiveBytes = Zip(ArchiveA);
        // The digest belongs to archive A. A test that replaces archiveBytes has to compute a new
        // one for its announcement.
        hashA = Md5(archiveBytes);
    }

    void TearDown() override {
        // The listening thread returns only after the stop, so the join has to come second. The
        // thread uses this object's members and must end before they go; it was never started if
        // SetUp stopped early, hence the joinable test.
        server.stop();
        if (serverThread.joinable()) serverThread.join();
        FlowFixture::TearDown();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::string ArchiveUrl() const { return Url("/archive.zip"); }

    // Builds the archive as a file, since the library is given a path, and hands back its bytes.
    // The file is removed again so that it doesn't show up among the files a load has written.
    std::string Zip(const std::vector<ZipItem>& items) {
        std::string path = (dir / "build.zip").string();
        std::filesystem::remove(path);
        int error = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(za, nullptr);
        if (!za) return {};
        for (const auto& item : items) {
            if (item.directory) {
                EXPECT_GE(zip_dir_add(za, item.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
                continue;
            }
            // With 0 as the last argument the library neither copies nor frees the buffer, so the
            // item's content has to stay alive until zip_close.
            zip_source_t* src = zip_source_buffer(za, item.content.data(), item.content.size(), 0);
            EXPECT_GE(zip_file_add(za, item.name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        // The entries are written to disk only here; reading the file earlier would not give the
        // archive.
        EXPECT_EQ(zip_close(za), 0);
        std::string bytes = ReadFile(path);
        std::filesystem::remove(path);
        return bytes;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The digest helper works on files, so the bytes take a detour over a temporary one.
    std::string Md5(const std::string& bytes) {
        auto path = dir / "digest.bin";
        WriteFile(path, bytes);
        std::string hash = foundation::MD5Utils::GetMD5HashFromFile(path.string());
        std::filesystem::remove(path);
        return hash;
    }

    // Nested lists of name and value pairs become JSON objects, giving data.blueprint with the
    // three fields inside.
    static std::string InfoJson(const std::string& hash, const std::string& url, const std::string& version = "1.0") {
        return nlohmann::json{{"data", {{"blueprint", {{"Version", version}, {"Hash", hash}, {"Url", url}}}}}}.dump();
    }
    // Call this after the archive is final: the digest passed in is not brought up to date when
    // archiveBytes changes later.
    void Announce(const std::string& hash, const std::string& version = "1.0") {
        infoBody = InfoJson(hash, ArchiveUrl(), version);
    }
    void PutOnDevice(const std::string& bytes) { WriteFile(config->BlueprintZipFilepath(), bytes); }
    // Writes the record a former run would have left. It holds the three fields directly, without
    // the nesting of the server's document, and its default version 0.9 differs from the announced
    // 1.0, so a test can tell the two apart.
    static void StoreInfo(const std::string& url, const std::string& hash, const std::string& version = "0.9") {
        platform::PlayerPrefs::SetString("LD-BlueprintInfoData",
                                         nlohmann::json{{"Version", version}, {"Hash", hash}, {"Url", url}}.dump());
    }
    // Without a record the default text "null" is parsed, which gives a JSON null instead of a
    // parse error.
    static nlohmann::json StoredInfo() {
        return nlohmann::json::parse(platform::PlayerPrefs::GetString("LD-BlueprintInfoData", "null"));
    }

    // Tells the source of the table: "Zed" for the archive, "Ann" for the resources.
    std::string CharacterName() { return Table<CharacterBlueprint>()->GetDataById("c1").Name; }

    static bool Contains(const std::vector<std::string>& texts, const std::string& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::mutex serverMutex;
    int infoStatus = 200;
    std::string infoBody;
    std::string archiveBytes;
    Serve serve = Serve::Whole;
    int infoRequests = 0;
    int archiveRequests = 0;
    std::string lastVersion;
    std::string hashA;
};

class RemoteLoad : public RemoteFixture {};

} // namespace

TEST_F(RemoteLoad, UpToDateArchiveOnTheDeviceIsUnpackedWithoutDownload) {
    PutOnDevice(archiveBytes);
    // Address and digest agree with the announcement and only the version differs; that alone must
    // not cause a download.
    StoreInfo(ArchiveUrl(), hashA, "0.9");
    Announce(hashA, "1.0");
    ConsoleCapture console;
    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());

    EXPECT_EQ(infoRequests, 1);
    EXPECT_EQ(lastVersion, "1.2");
    EXPECT_EQ(archiveRequests, 0);
    // Load progress belongs to the download here, so none is reported when the archive on the
    // device is used.
    EXPECT_TRUE(loadProgress.empty());
    EXPECT_EQ(CharacterName(), "Zed");
    EXPECT_EQ(Table<LevelBlueprint>()->GetDataById(7).Title, "Archive");
    EXPECT_EQ(Table<ShopBlueprint>()->GetDataById("sword").Price, 10);  // always packaged
    EXPECT_TRUE(console.Texts(LogType::Warning).empty());
    EXPECT_EQ(successes, 1);
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads.back().current, 3);
    // The info is written at once, here with the document's version.
    EXPECT_EQ(StoredInfo()["Version"], "1.0");
}

struct StaleCase {
    const char* name;
    bool lowerCaseHash;      // the server announces the digest in lower case
    bool changedOnDevice;    // the file on the device is no longer the stored archive
    bool otherStoredUrl;     // the stored info names another address
    bool nothingOnDevice;    // first run: no record, no archive
};

// The test framework finds this by the type's namespace and prints the name in messages instead of
// the raw bytes.
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class RemoteStale : public RemoteFixture, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(RemoteStale, DownloadsWithProgressAndReadsTheNewArchive) {
    const StaleCase& c = GetParam();
    std::string announced = hashA;
    // The digest of the file on the device is compared with regard to case: the lower-case text
    // matches the stored record, but not the digest computed from the file, so the archive is
    // fetched.
    if (c.lowerCaseHash)
        std::transform(announced.begin(), announced.end(), announced.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (!c.nothingOnDevice) {
        // For the changed file the record still holds the announced digest, so only hashing the
        // file itself can reveal that it is stale.
        PutOnDevice(c.changedOnDevice ? Zip({{"Character.csv", "Id,Name,Power\nc1,Old,1\n"}}) : archiveBytes);
        StoreInfo(c.otherStoredUrl ? Url("/older.zip") : ArchiveUrl(), announced);
    }
    Announce(announced);
    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());

    EXPECT_EQ(archiveRequests, 1);
    ASSERT_GE(loadProgress.size(), 2u);
    // Progress has to start at 0, end at 1 and never go back, however many steps the transfer
    // takes in between.
    EXPECT_EQ(loadProgress.front(), 0.0f);
    EXPECT_EQ(loadProgress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(loadProgress.begin(), loadProgress.end()));
    // A fresh download is unpacked without a digest test.
    EXPECT_EQ(CharacterName(), "Zed");
    EXPECT_EQ(ReadFile(config->BlueprintZipFilepath()), archiveBytes);
    // The digest is stored just as it was announced, in lower case where the server sent it so.
    EXPECT_EQ(StoredInfo()["Hash"], announced);
    EXPECT_EQ(successes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteStale,
                         ::testing::Values(StaleCase{"LowerCaseHash", true, false, false, false},
                                           StaleCase{"ChangedOnDevice", false, true, false, false},
                                           StaleCase{"OtherStoredUrl", false, false, true, false},
                                           StaleCase{"NothingOnDevice", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteLoad, FetchedInfoReachesTheRecordTheStoreHolds) {
    StoreInfo(Url("/older.zip"), "00000000000000000000000000000000", "0.9");
    Announce(hashA, "1.0");
    // Built before the load, so that the record taken from the store below is the one the load
    // then works with.
    BuildContainer();
    // Someone (the feature template's data manager) already holds the stored record.
    auto held = Store()->Load<BlueprintInfoData>().Result();
    ASSERT_NE(held, nullptr);

    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    // The load has to fill the object already held, not put a new one in its place. Otherwise its
    // holder would keep the old address and write it back with the next save.
    EXPECT_EQ(held->Url, ArchiveUrl());
    EXPECT_EQ(held->Hash, hashA);
    EXPECT_EQ(held->Version, "1.0");
    EXPECT_EQ(Store()->Load<BlueprintInfoData>().Result(), held);

    // A later save of every record keeps the new info.
    ASSERT_TRUE(Store()->SaveAll().IsCompletedSuccessfully());
    EXPECT_EQ(StoredInfo()["Url"], ArchiveUrl());
    EXPECT_EQ(StoredInfo()["Hash"], hashA);
}

TEST_F(RemoteLoad, EntriesAreKeyedByBareFileNameAndReadInMemoryOnly) {
    // The folder part of an entry's name is dropped: "sub/Character.csv" serves the Character
    // table, and "../../escape.csv" must not lead to a file outside the test folder.
    archiveBytes = Zip({
        {"docs/", "", true},
        {"sub/Character.csv", "Id,Name,Power\nc1,Zed,9\n"},
        {"Level.CSV", "Level,Title\n7,Archive\n"},
        {"notes.txt", "not a table"},
        {"../../escape.csv", "Id,Price\nx,1\n"},
    });
    Announce(Md5(archiveBytes));
    ConsoleCapture console;
    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());

    EXPECT_EQ(CharacterName(), "Zed");
    // "Level.CSV" is unpacked under its own name, which the table's "Level.csv" does not match.
    EXPECT_EQ(Table<LevelBlueprint>()->GetDataById(2).Title, "Harbour");
    // Only Level warns: text files and entries that belong to no table pass without a message, and
    // Shop isn't looked for in the archive.
    EXPECT_EQ(console.Texts(LogType::Warning),
              std::vector<std::string>{
                  "[BlueprintReader] Blueprint Level is not exists at the local folder, try to load from resource folder"});
    EXPECT_EQ(successes, 1);
    // Nothing but the archive itself was written.
    std::vector<std::string> written;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().parent_path() != resources / "BlueprintData")
            written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"Blueprints_v1.2.zip"});
}

// The defaults describe a healthy server and an empty device, so each case names only what
// differs. Designated initializers have to follow the order of the fields here, so moving a field
// means moving it in the cases too.
struct FaultCase {
    const char* name;
    int infoStatus = 200;
    const char* infoBody = nullptr;  // null: the document announcing `announceOther` or archive A
    bool announceOther = false;      // the document names a digest other than archive A's
    Serve serve = Serve::Whole;
    const char* served = nullptr;    // "garbage", "duplicate"; null: archive A
    bool goodArchiveOnDevice = false;
    // The number of archive requests expected, failed ones included.
    int downloads = 0;
    std::vector<std::string> exceptionParts = {};
    std::string warningPart = {};
    bool fromArchive = false;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class RemoteFault : public RemoteFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RemoteFault, LogsAndFallsBackThenCompletesLikeResourceMode) {
    const FaultCase& c = GetParam();
    // Comes before archiveBytes is replaced below, so the device gets archive A, the one that
    // hashA describes.
    if (c.goodArchiveOnDevice) {
        PutOnDevice(archiveBytes);
        StoreInfo(ArchiveUrl(), hashA);
    }
    if (c.served && std::string(c.served) == "garbage") archiveBytes = "this is not a zip archive";
    if (c.served && std::string(c.served) == "duplicate")
        archiveBytes = Zip({{"a/Character.csv", "Id,Name,Power\nc1,Zed,9\n"}, {"b/Character.csv", "Id,Name,Power\nc1,Zoe,9\n"}});
    infoStatus = c.infoStatus;
    if (c.infoBody) {
        infoBody = c.infoBody;
    } else {
        // The digest is computed from the bytes really served, so a broken archive is announced
        // correctly and the failure comes from unpacking it, not from a digest that doesn't match.
        Announce(c.announceOther ? "0123456789ABCDEF0123456789ABCDEF" : Md5(archiveBytes));
    }
    serve = c.serve;

    ConsoleCapture console;
    auto task = Load();
    ASSERT_TRUE(task.IsCompletedSuccessfully());

    EXPECT_EQ(archiveRequests, c.downloads);
    auto exceptions = console.Texts(LogType::Exception);
    for (const auto& part : c.exceptionParts) EXPECT_TRUE(Contains(exceptions, part)) << part;
    auto warnings = console.Texts(LogType::Warning);
    if (!c.warningPart.empty()) {
        EXPECT_TRUE(Contains(warnings, c.warningPart)) << c.warningPart;
    }
    // The warning has to appear when the tables come from the resources, and must be absent when
    // the archive was used.
    EXPECT_EQ(Contains(warnings, FallbackWarning), !c.fromArchive);
    EXPECT_EQ(CharacterName(), c.fromArchive ? "Zed" : "Ann");
    if (!c.fromArchive) {
        EXPECT_EQ(Table<LevelBlueprint>()->GetDataById(2).Title, "Harbour");
        // A fallback still brings the progress to 1, whether or not a download had begun.
        ASSERT_FALSE(loadProgress.empty());
        EXPECT_EQ(loadProgress.back(), 1.0f);
    }
    EXPECT_EQ(Table<ShopBlueprint>()->size(), 1u);
    EXPECT_TRUE(console.Contains("[BlueprintReader] All blueprint are loaded"));
    EXPECT_EQ(successes, 1);
    if (c.goodArchiveOnDevice) {
        // In the case that announces another digest, the download fails. Storing that digest
        // anyway would make the good archive look stale at the next start.
        EXPECT_EQ(StoredInfo()["Hash"], hashA) << "the stored info still names the archive on the device";
    }
}

// The info cases differ in what follows. A failed request, or a document without data, is logged
// as an exception and the stored info is used, so a good archive on the device is still read. A
// document that is null or names no blueprint gives only a warning and leads to the resources,
// even with a good archive on the device.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteFault,
    ::testing::Values(
        FaultCase{.name = "Info404UsesStoredInfoAndDeviceArchive", .infoStatus = 404, .goodArchiveOnDevice = true,
                  .exceptionParts = {"HTTP error 404"}, .fromArchive = true},
        FaultCase{.name = "InfoNotJsonAndNothingStored", .infoBody = "{not json",
                  .exceptionParts = {"not JSON", "address is absent"}},
        FaultCase{.name = "InfoWithoutDataUsesStoredInfo", .infoBody = "{}", .goodArchiveOnDevice = true,
                  .exceptionParts = {"has no data"}, .fromArchive = true},
        FaultCase{.name = "InfoNull", .infoBody = "null", .warningPart = "[BlueprintReader] No blueprint info at "},
        FaultCase{.name = "InfoWithoutBlueprint", .infoBody = R"({"data":{}})", .goodArchiveOnDevice = true,
                  .warningPart = "[BlueprintReader] No blueprint info at "},
        FaultCase{.name = "Download500", .serve = Serve::Error500, .downloads = 1, .exceptionParts = {"HTTP error 500"}},
        FaultCase{.name = "DownloadCutShort", .serve = Serve::CutShort, .downloads = 1,
                  .exceptionParts = {"Download of blueprint archive"}},
        FaultCase{.name = "Download500KeepsGoodDeviceArchive", .announceOther = true, .serve = Serve::Error500,
                  .goodArchiveOnDevice = true, .downloads = 1, .exceptionParts = {"HTTP error 500"},
                  .warningPart = "Download failed, continue with the blueprint archive on the device", .fromArchive = true},
        FaultCase{.name = "CorruptZip", .served = "garbage", .downloads = 1, .exceptionParts = {"ZipError"}},
        FaultCase{.name = "TwoEntriesOfOneFileName", .served = "duplicate", .downloads = 1,
                  .exceptionParts = {"Character.csv"}}),
    [](const auto& info) { return std::string(info.param.name); });
