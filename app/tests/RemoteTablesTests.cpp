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
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not started listening yet leaves its loop running for good.
        while (!server_.is_running()) std::this_thread::yield();

        // The packaged resources, with the kit configuration switched to remote tables on our server.
        resources_ = dir_ / "Resources";
        fs::copy(platform::Resources::Root(), resources_, fs::copy_options::recursive);
        fs::path configPath = resources_ / "GameConfigs" / "PlinthConfig.json";
        nlohmann::json config = nlohmann::json::parse(std::ifstream(configPath));
        for (auto& entry : config["gameConfigs"]) {
            if (entry["$type"] != "blueprint::BlueprintConfig") continue;
            entry["isResourceMode"] = false;
            entry["fetchBlueprintUri"] = "http://127.0.0.1:" + std::to_string(port_) + "/stalled/info";
            entry["fetchTimeoutSeconds"] = 0.5;
            entry["downloadTimeoutSeconds"] = 0.5;
        }
        std::ofstream(configPath) << config.dump(2);
        platform::Resources::SetRoot(resources_);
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

    // Runs one job in this process as the player does, and keeps what it said.
    template <class Job>
    int Run(Job job) {
        app::TerminalSettings settings;
        app::Terminal terminal(out_, err_, settings);
        app::PlayerOptions options;
        options.dataDir = dir_ / "data";
        app::Player player(options, terminal);
        player.Start();
        // The player starts the engine afresh: the resources are read from our copy from here on.
        platform::Resources::SetRoot(resources_);
        return job(terminal);
    }

    std::string Log() const {
        std::ifstream in(dir_ / "data" / "groovlin.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_, resources_;
    httplib::Server server_;
    std::thread serving_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable release_;
    bool released_ = false;
    std::ostringstream out_, err_;
};

} // namespace

TEST_F(RemoteTables, PlayCompletesOnThePackagedTablesWhenTheServerStalls) {
    app::PlayOptions play;
    play.out = dir_ / "out";
    EXPECT_EQ(Run([&](app::Terminal& t) { return app::RunPlayJob(play, t); }), app::ExitOk) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("Summary: level 1, characters sung 5"));
    EXPECT_THAT(Log(), HasSubstr("Unable to get the remote blueprint, continue load from resource"));
}

TEST_F(RemoteTables, MixCompletesOnThePackagedTablesWhenTheServerStalls) {
    app::MixOptions mix;
    mix.level = "1";
    mix.add = {"0:drummer", "4:bassist"};
    mix.seconds = 8;
    mix.out = dir_ / "song.wav";
    EXPECT_EQ(Run([&](app::Terminal& t) { return app::RunMixJob(mix, t); }), app::ExitOk) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("Wrote "));
    EXPECT_TRUE(fs::exists(mix.out));
    EXPECT_THAT(Log(), HasSubstr("Unable to get the remote blueprint, continue load from resource"));
}
