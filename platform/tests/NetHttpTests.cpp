/*
 * Runs HttpClient against a real HTTP server on this machine and checks what Get and Download
 * report for complete, failed, cut-off, refused and aborted transfers. The fixture runs the server
 * on its own thread for each test. A request starts on the main thread and its result returns
 * through FrameLoop::Main(), so a transfer that uses the network needs Await to pump frames before
 * its result is read. Reachability and the frame loop are shared by the whole process, so they are
 * put back around each test.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/net/HttpClient.h"

namespace fs = std::filesystem;
using platform::Application;
using platform::FrameLoop;
using platform::Task;
using platform::net::HttpClient;
using platform::net::HttpResult;
using platform::NetworkReachability;

namespace {

// The same size always gives the same text, and a shorter result is a prefix of a longer one, so
// server and test can build it separately. The i / 251 term shifts the 26-letter cycle every 251
// bytes, which makes a lost or repeated block visible: at i = 251, (1757 + 1) % 26 = 16 gives 'q',
// where the plain cycle would give 'p'.
std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A loopback server with a fixed set of routes, on an ephemeral port of 127.0.0.1.
class NetHttp : public ::testing::Test {
protected:
    static constexpr size_t FileSize = 300'000;

    // Routes are registered and the port is bound before the server thread starts, so Url() is
    // valid once this returns.
    void SetUp() override {
        FrameLoop::Main().Reset();
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        dir_ = fs::temp_directory_path() / ("groovlin-nethttp-" + std::to_string(::getpid()));
        fs::create_directories(dir_);

        // Runs ahead of the routes and counts each request that arrives; Unhandled passes it on to
        // its route. Tests use the count to prove that a refused request did not reach the server.
        server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests_;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/doc", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":{"blueprint":{"Version":"1.0"}}})", "application/json");
        });
        // Echoes the request headers the client sent, one "name=value" a line, in a fixed order.
        server_.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            for (const char* name : {"User-Agent", "X-Second"})
                if (req.has_header(name)) body += std::string(name) + "=" + req.get_header_value(name) + "\n";
            res.set_content(body, "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Pattern(FileSize), "application/zip");
        });
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again with the offset moved on by what was written: 0,
            // 50,000, up to 250,000, and the seventh call sees 300,000 and ends the body. A
            // chunked answer announces no length, so its progress shows a total of -1.
            res.set_chunked_content_provider("application/zip", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= FileSize) {
                    sink.done();
                    return true;
                }
                std::string all = Pattern(FileSize);
                size_t n = std::min<size_t>(50'000, FileSize - offset);
                sink.write(all.data() + offset, n);
                return true;
            });
        });
        // Announces more than it sends, then drops the connection.
        server_.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(FileSize, "application/zip", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call writes 40,000 of the 300,000 bytes announced; the second, at
                // offset 40,000, returns false and so gives up the response.
                if (offset >= 40'000) return false;
                std::string part = Pattern(40'000);
                sink.write(part.data(), part.size());
                return true;
            });
        });
        // Sends a first piece, then holds the connection open until the test lets it go.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("first", 5);
                    return true;
                }
                // Blocks a server worker until TearDown sets released_. The predicate is checked
                // before waiting, so a release that came first is not missed.
                std::unique_lock lock(stallMutex_);
                stallWake_.wait(lock, [this] { return released_; });
                return false;
            });
        });

        port_ = server_.bind_to_any_port("127.0.0.1");
        // A failed bind leaves here before the thread exists, which is why TearDown asks
        // joinable() first.
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server_.is_running()) std::this_thread::yield();
    }

    // Stalled handlers are released first: the server thread ends only after its workers have, so
    // joining it while a handler still waited would hang.
    void TearDown() override {
        {
            std::lock_guard lock(stallMutex_);
            released_ = true;
        }
        stallWake_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        FrameLoop::Main().Reset();
        fs::remove_all(dir_);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Pumps frames until the task is done; the results arrive through the frame loop.
    static HttpResult Await(const Task<HttpResult>& task) {
        // The short sleep keeps the wait from taking a whole core. If the limit runs out first,
        // the test fails and gets an empty result, so Result() is read only from a finished task.
        bool done = FrameLoop::Main().RunUntil(
            [&] {
                if (task.IsCompleted()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            30'000);
        EXPECT_TRUE(done) << "request never completed";
        return done ? task.Result() : HttpResult{};
    }

    // Looks only in the test's own folder, not below it. A download that has ended, well or badly,
    // is expected to leave no .part file.
    std::vector<fs::path> LeftoverParts() const {
        std::vector<fs::path> parts;
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".part") parts.push_back(e.path());
        return parts;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    fs::path dir_;
    // Atomic because server workers count while the test thread reads.
    std::atomic<int> requests_{0};
    std::mutex stallMutex_;
    std::condition_variable stallWake_;
    bool released_ = false;
};

// Collects a download's progress as (received, total) pairs. The callback keeps a pointer to this
// object, so it must stay in place and outlive the transfer. Nothing is locked, as reports are
// expected on the main thread; one from elsewhere clears allOnMainThread for good.
struct Progress {
    std::vector<std::pair<int64_t, int64_t>> reports;
    bool allOnMainThread = true;
    platform::net::DownloadProgress Callback() {
        return [this](int64_t received, int64_t total) {
            if (!FrameLoop::Main().IsMainThread()) allOnMainThread = false;
            reports.emplace_back(received, total);
        };
    }
};

} // namespace

// An error status still brings an answer: status and body are kept, and IsSuccess() and the error
// text mark the failure. For /missing that is 404, "not here" and "HTTP error 404".
TEST_F(NetHttp, GetGivesStatusAndBody) {
    struct Case {
        std::string path;
        long status;
        bool success;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/doc", 200, true, R"({"data":{"blueprint":{"Version":"1.0"}}})"},
        {"/missing", 404, false, "not here"},
        {"/fail", 500, false, "boom"},
    };
    for (const auto& c : cases) {
        HttpResult r = Await(HttpClient::Get(Url(c.path)));
        EXPECT_EQ(r.Status, c.status) << c.path;
        EXPECT_EQ(r.IsSuccess(), c.success) << c.path << ": " << r.Error;
        EXPECT_EQ(r.Body, c.body) << c.path;
        if (!c.success) {
            EXPECT_EQ(r.Error, "HTTP error " + std::to_string(c.status));
        }
    }
}

// Valid headers arrive unchanged, the space inside a value included. A bad name or a line break
// makes Get throw at the call itself instead of returning a failed task.
TEST_F(NetHttp, GetSendsTheCallersHeadersAndRefusesOnesThatCouldSplitTheRequest) {
    HttpResult r = Await(HttpClient::Get(Url("/headers"), {{"User-Agent", "request"}, {"X-Second", "two words"}}));
    ASSERT_TRUE(r.IsSuccess()) << r.Error;
    EXPECT_EQ(r.Body, "User-Agent=request\nX-Second=two words\n");

    const std::vector<platform::net::HttpHeaders> refused = {
        {{"", "x"}},
        {{"Bad Name", "x"}},
        {{"X-Split\r\nHost", "x"}},
        {{"X-Value", "a\r\nX-Injected: 1"}},
        {{"X-Value", "a\nb"}},
    };
    for (const auto& headers : refused)
        EXPECT_THROW(HttpClient::Get(Url("/headers"), headers), std::invalid_argument) << headers[0].first;
    // Only the first, valid request arrived, so the others were refused before anything was sent.
    EXPECT_EQ(requests_.load(), 1);
}

// The status line came through, so Status is 200 although the body stopped at 40,000 bytes.
// Callers have to ask IsSuccess() and not rely on the status alone.
TEST_F(NetHttp, GetOfABodyCutShortFails) {
    HttpResult r = Await(HttpClient::Get(Url("/short")));
    EXPECT_FALSE(r.IsSuccess());
    EXPECT_EQ(r.Status, 200);
    EXPECT_FALSE(r.Error.empty());
}

TEST_F(NetHttp, DownloadWritesTheFileAndReportsProgressOnTheMainThread) {
    struct Case {
        std::string path;
        int64_t total;  // what the reports announce
    };
    const std::vector<Case> cases = {{"/file", static_cast<int64_t>(FileSize)}, {"/chunked", -1}};
    for (const auto& c : cases) {
        fs::path target = dir_ / ("table" + c.path.substr(1) + ".zip");
        // An existing target makes this cover replacing a file too. The temporary stream closes at
        // the end of the statement, before the download starts.
        std::ofstream(target) << "an older archive";
        Progress progress;
        auto task = HttpClient::Download(Url(c.path), target.string(), progress.Callback());
        size_t reportsAtCompletion = 0;
        // Notes how many reports had come at completion; the comparison below shows that none
        // followed.
        task.OnCompleted([&] { reportsAtCompletion = progress.reports.size(); });
        HttpResult r = Await(task);

        ASSERT_TRUE(r.IsSuccess()) << c.path << ": " << r.Error;
        EXPECT_EQ(r.Status, 200);
        EXPECT_TRUE(r.Body.empty());
        EXPECT_EQ(ReadFile(target), Pattern(FileSize)) << c.path;
        EXPECT_TRUE(LeftoverParts().empty());

        ASSERT_FALSE(progress.reports.empty()) << c.path;
        EXPECT_TRUE(progress.allOnMainThread);
        EXPECT_EQ(reportsAtCompletion, progress.reports.size()) << "progress arrived after completion";
        // The last report covers the whole file: (300000, 300000) for /file and (300000, -1) for
        // /chunked.
        EXPECT_EQ(progress.reports.back(), std::make_pair(static_cast<int64_t>(FileSize), c.total)) << c.path;
        for (size_t i = 0; i < progress.reports.size(); ++i) {
            EXPECT_EQ(progress.reports[i].second, c.total) << c.path << " report " << i;
            if (i > 0) {
                EXPECT_GE(progress.reports[i].first, progress.reports[i - 1].first);
            }
        }
    }
}

// Covers failure at several stages: an error status, a body cut short, no connection, and a file
// that cannot be made. An existing target keeps its content, and a new one does not appear.
TEST_F(NetHttp, FailedDownloadLeavesTheTargetAsItWas) {
    struct Case {
        std::string url;
        long status;
        bool anyProgress;
    };
    const std::vector<Case> cases = {
        {Url("/missing"), 404, false},  // the error page is not the file
        {Url("/fail"), 500, false},
        {Url("/short"), 200, true},     // Content-Length larger than what came
    };
    for (const auto& c : cases) {
        fs::path target = dir_ / "archive.zip";
        std::ofstream(target) << "previous";
        Progress progress;
        HttpResult r = Await(HttpClient::Download(c.url, target.string(), progress.Callback()));
        EXPECT_FALSE(r.IsSuccess()) << c.url;
        EXPECT_EQ(r.Status, c.status) << c.url << ": " << r.Error;
        EXPECT_EQ(ReadFile(target), "previous") << c.url;
        EXPECT_TRUE(LeftoverParts().empty()) << c.url;
        // The bytes of an error page are not reported as progress, while the 40,000 bytes of
        // /short are.
        EXPECT_EQ(!progress.reports.empty(), c.anyProgress) << c.url;
    }

    // Nothing listening on the port any more: no target is created.
    server_.stop();
    // After this thread_ is no longer joinable, so TearDown skips its own join.
    thread_.join();
    fs::path fresh = dir_ / "fresh.zip";
    HttpResult r = Await(HttpClient::Download(Url("/file"), fresh.string()));
    EXPECT_FALSE(r.IsSuccess());
    EXPECT_EQ(r.Status, 0);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(LeftoverParts().empty());

    // A folder that does not exist.
    r = Await(HttpClient::Download(Url("/file"), (dir_ / "no" / "such.zip").string()));
    EXPECT_FALSE(r.IsSuccess());
    // The server is down here as well, so this text shows that the file problem is reported and
    // not the failed connection.
    EXPECT_NE(r.Error.find("Could not create file"), std::string::npos) << r.Error;
}

// These requests are turned down before any network use, so the task is complete when the call
// returns, with no frame pumped. CheckUrl gives an empty string for a usable address and otherwise
// the text that Get puts into Error.
TEST_F(NetHttp, BadAddressesAndAnUnreachableNetworkFailAtOnce) {
    struct Case {
        std::string url;
        std::string error;  // part of the error text
    };
    const std::vector<Case> cases = {
        {"", "No address given"},
        {"not an address", "Invalid address"},
        {"ftp://127.0.0.1/x.zip", "Unsupported scheme 'ftp'"},
        {"file:///etc/hostname", "Unsupported scheme 'file'"},
        {"http://", "Invalid address"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpClient::CheckUrl(c.url).find(c.error), 0u) << c.url << ": " << HttpClient::CheckUrl(c.url);
        auto get = HttpClient::Get(c.url);
        ASSERT_TRUE(get.IsCompleted()) << c.url;
        EXPECT_EQ(get.Result().Status, 0);
        EXPECT_EQ(get.Result().Error, HttpClient::CheckUrl(c.url));
        auto download = HttpClient::Download(c.url, (dir_ / "x.zip").string());
        ASSERT_TRUE(download.IsCompleted()) << c.url;
        EXPECT_FALSE(download.Result().IsSuccess());
    }
    EXPECT_EQ(HttpClient::CheckUrl(Url("/doc")), "");
    EXPECT_EQ(HttpClient::CheckUrl("HTTPS://example.org/a?b=c"), "");

    Application::SetInternetReachability(NetworkReachability::NotReachable);
    auto get = HttpClient::Get(Url("/doc"));
    auto download = HttpClient::Download(Url("/file"), (dir_ / "x.zip").string());
    ASSERT_TRUE(get.IsCompleted());
    ASSERT_TRUE(download.IsCompleted());
    EXPECT_EQ(get.Result().Error, HttpClient::NotReachableError);
    EXPECT_EQ(download.Result().Error, HttpClient::NotReachableError);
    // The server was listening all along, so zero proves that nothing was sent.
    EXPECT_EQ(requests_.load(), 0);
    EXPECT_FALSE(fs::exists(dir_ / "x.zip"));

    // Only NotReachable stops requests; a carrier network is a network.
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Await(HttpClient::Get(Url("/doc"))).IsSuccess());
    // A timeout of zero throws, unlike a bad address, which comes back as a failed task.
    EXPECT_THROW(HttpClient::Get(Url("/doc"), 0), std::invalid_argument);
}

// Free-running, as on a device: in lockstep the network cannot change under a transfer in flight.
TEST_F(NetHttp, LosingTheNetworkOrTheTimeAbortsATransferInFlight) {
    FrameLoop::Main().SetLockstep(false);
    fs::path target = dir_ / "stalled.zip";
    Progress progress;
    auto task = HttpClient::Download(Url("/stall"), target.string(), progress.Callback());
    FrameLoop::Main().RunUntil(
        [&] {
            // "first" is 5 bytes, so once they are reported the transfer is known to be under way
            // and the server has nothing more to send.
            if (!progress.reports.empty() && progress.reports.back().first >= 5) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        },
        30'000);
    ASSERT_FALSE(task.IsCompleted());
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    HttpResult r = Await(task);
    EXPECT_EQ(r.Error, HttpClient::NotReachableError);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(LeftoverParts().empty());

    // Resetting the engine brings the network back; the whole transfer is bounded by its timeout.
    platform::Engine::Reset();
    // The first handler still holds its worker, so another one serves this request. A first piece
    // arrives but the body never ends, which leaves the timeout to cut it off.
    r = Await(HttpClient::Get(Url("/stall"), 0.3));
    EXPECT_FALSE(r.IsSuccess());
    // Leaves out the first letter to match either capitalisation.
    EXPECT_NE(r.Error.find("imed out"), std::string::npos) << r.Error;
}
