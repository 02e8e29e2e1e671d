// The game with its design tables in remote mode against a loopback server that answers slowly or
// never: the remote steps give up within their own limits and the packaged tables serve. The game
// goes on in frames all the while, so neither play nor mix notices how long the server took.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "ExitCodes.h"
#include "MixJob.h"
#include "PlayJob.h"
#include "Player.h"
#include "Terminal.h"
#include "platform/engine/Resources.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class RemoteTables : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "groovlin-remote-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        server_.Get("/stalled/info", [this](const httplib::Request&, httplib::Response& res) { Stall(res); });
        server_.Get("/failing/info", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server_.is_running()) std::this_thread::yield();

        resources_ = dir_ / "Resources";
        fs::copy(platform::Resources::Root(), resources_, fs::copy_options::recursive);
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        release_.notify_all();
        server_.stop();
        if (serving_.joinable()) serving_.join();
        fs::remove_all(dir_);
    }

    // Accepts and holds the request far past the limits, until the test ends.
    void Stall(httplib::Response& res) {
        std::unique_lock lock(mutex_);
        release_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
        res.set_content("", "application/json");
    }

    // Runs one job in this process as the player does, with a fresh data folder and the packaged
    // resources but for the kit configuration, switched to remote tables at `infoPath` on our
    // server with short limits; keeps what the job said.
    template <class Job>
    int Run(const std::string& infoPath, Job job) {
        fs::path configPath = resources_ / "GameConfigs" / "PlinthConfig.json";
        nlohmann::json config = nlohmann::json::parse(std::ifstream(platform::Resources::Root() / "GameConfigs" / "PlinthConfig.json"));
        for (auto& entry : config["gameConfigs"]) {
            if (entry["$type"] != "blueprint::BlueprintConfig") continue;
            entry["isResourceMode"] = false;
            entry["fetchBlueprintUri"] = "http://127.0.0.1:" + std::to_string(port_) + infoPath;
            entry["fetchTimeoutSeconds"] = 0.5;
            entry["downloadTimeoutSeconds"] = 0.5;
        }
        std::ofstream(configPath) << config.dump(2);
        out_.str({});
        err_.str({});
        data_ = dir_ / ("data" + std::to_string(++runs_));
        app::TerminalSettings settings;
        app::Terminal terminal(out_, err_, settings);
        app::PlayerOptions options;
        options.dataDir = data_;
        app::Player player(options, terminal);
        player.Start();
        // The resources are read from our copy from here on; the job's end restores the default.
        platform::Resources::SetRoot(resources_);
        return job(terminal);
    }

    std::string Log() const { return ReadFile(data_ / "groovlin.log"); }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_, resources_, data_;
    int runs_ = 0;
    httplib::Server server_;
    std::thread serving_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable release_;
    bool released_ = false;
    std::ostringstream out_, err_;
};

} // namespace

// However long the server takes to fail, the game sees its answer at the same frame: the run
// against a server that stalls past the limits gives the same files as one against a server that
// fails at once.
TEST_F(RemoteTables, PlayCompletesOnThePackagedTablesAndReplaysHoweverLongTheServerTakes) {
    std::map<std::string, std::map<std::string, std::string>> outputs;
    for (const std::string info : {"/failing/info", "/stalled/info"}) {
        SCOPED_TRACE(info);
        app::PlayOptions play;
        play.out = dir_ / ("out" + std::to_string(runs_ + 1));
        ASSERT_EQ(Run(info, [&](app::Terminal& t) { return app::RunPlayJob(play, t); }), app::ExitOk) << err_.str();
        EXPECT_THAT(out_.str(), HasSubstr("Summary: level 1, characters sung 5"));
        EXPECT_THAT(Log(), HasSubstr("Cannot fetch blueprint info from http://127.0.0.1:"));
        for (const char* file : {"song.wav", "screens.log", "ads.jsonl"}) outputs[file][info] = ReadFile(play.out / file);
    }
    for (auto& [file, byServer] : outputs) {
        EXPECT_FALSE(byServer["/failing/info"].empty()) << file;
        // The screen log is text: a difference is worth printing; the others are compared whole.
        if (file == "screens.log") EXPECT_EQ(byServer["/failing/info"], byServer["/stalled/info"]);
        else EXPECT_TRUE(byServer["/failing/info"] == byServer["/stalled/info"]) << file << " differs";
    }
}

TEST_F(RemoteTables, MixCompletesOnThePackagedTablesWhenTheServerStalls) {
    app::MixOptions mix;
    mix.level = "1";
    mix.add = {"0:drummer", "4:bassist"};
    mix.seconds = 8;
    mix.out = dir_ / "song.wav";
    EXPECT_EQ(Run("/stalled/info", [&](app::Terminal& t) { return app::RunMixJob(mix, t); }), app::ExitOk) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("Wrote "));
    EXPECT_TRUE(fs::exists(mix.out));
    EXPECT_THAT(Log(), HasSubstr("Cannot fetch blueprint info from http://127.0.0.1:"));
}
