/*
 * Drives the remote config SDK through its asynchronous steps against JSON profiles that script
 * how the service answers. A test installs a profile, starts a dependency check, fetch or
 * activation, runs frames until the returned task completes, and then reads values and fetch
 * information. Fetched values stay hidden until an activation, so the order fetch, activate, read
 * matters. The SDK is a single shared instance, which is why the engine is reset around each test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Random.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

using namespace platform;
using namespace platform::sdk;

namespace {

class RemoteConfigSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real directory name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "rcsdk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Application::SetPersistentDataPath(dir);
        Random::InitState(3);
    }
    void TearDown() override {
        Engine::Reset();
        std::filesystem::remove_all(dir);
    }
    RemoteConfigSdk& Sdk() { return RemoteConfigSdk::Instance(); }
    void Use(const std::string& json) { Sdk().SetProfile(RemoteValuesProfile::FromText(json)); }
    // Completes a task by running main loop frames, with 600 as the limit. The task must still be
    // open on entry, so call this right after starting the operation and before running any frame.
    template <class T>
    void Finish(const Task<T>& task) {
        EXPECT_FALSE(task.IsCompleted());  // never inside the call
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
    }

    std::filesystem::path dir;
};

TEST_F(RemoteConfigSdkTest, FetchedValuesAreSeenOnlyAfterActivation) {
    Use(R"({"latency": 0.2, "values": {"a": "10", "b": true, "c": 1.5}})");
    Sdk().SetDefaults({{"d", "def"}});
    auto check = Sdk().CheckAndFixDependenciesAsync();
    Finish(check);
    EXPECT_EQ(check.Result(), DependencyStatus::Available);
    auto fetch = Sdk().FetchAsync(0);
    Finish(fetch);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    EXPECT_EQ(Sdk().Info().LastFetchStatus, LastFetchStatus::Success);
    // The fetch has succeeded but nothing is activated: "a" has no default and falls back to a
    // static value, while "d" already answers from the defaults.
    EXPECT_EQ(Sdk().GetValue("a").Source, ValueSource::StaticValue);
    EXPECT_EQ(Sdk().GetValue("d").Source, ValueSource::DefaultValue);
    auto activate = Sdk().ActivateAsync();
    Finish(activate);
    EXPECT_TRUE(activate.Result());
    EXPECT_EQ(Sdk().GetValue("a").StringValue, "10");
    EXPECT_EQ(Sdk().GetValue("a").Source, ValueSource::RemoteValue);
    // JSON booleans and numbers are handed out as text, so true reads "true" and 1.5 reads "1.5".
    EXPECT_EQ(Sdk().GetValue("b").StringValue, "true");
    EXPECT_EQ(Sdk().GetValue("c").StringValue, "1.5");
    // The keys are the union of the activated values and the defaults; "d" exists only as a
    // default.
    EXPECT_EQ(Sdk().Keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(RemoteConfigSdkTest, FailedFetchesFaultTheirTaskAndRecordTheFailure) {
    struct Case {
        const char* fetch;
        TaskStatus task;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    // The earlier run's information reads success; only a canceled fetch leaves it so.
    for (Case c : {Case{"error", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
                   Case{"throttled", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
                   Case{"canceled", TaskStatus::Canceled, LastFetchStatus::Success, FetchFailureReason::Invalid},
                   Case{"pending", TaskStatus::Succeeded, LastFetchStatus::Pending, FetchFailureReason::Invalid}}) {
        SCOPED_TRACE(c.fetch);
        // Each case starts from a reset engine, so the status and failure reason of the previous
        // case cannot satisfy this one.
        Engine::Reset();
        Use(std::string(R"({"fetch": ")") + c.fetch +
            R"(", "throttleSeconds": 60, "lastFetch": {"status": "Success", "time": "2026-01-01T00:00:00Z"}, "values": {"a": "1"}})");
        auto fetch = Sdk().FetchAsync(0);
        Finish(fetch);
        EXPECT_EQ(fetch.Status(), c.task);
        auto info = Sdk().Info();
        EXPECT_EQ(info.LastFetchStatus, c.status);
        EXPECT_EQ(info.LastFetchFailureReason, c.reason);
        auto activate = Sdk().ActivateAsync();
        Finish(activate);
        // The profile does hold a value for "a", yet no case here gives the activation anything to
        // apply, not even the pending one, whose task succeeds.
        EXPECT_FALSE(activate.Result());
        EXPECT_TRUE(Sdk().Keys().empty());
    }
}

TEST_F(RemoteConfigSdkTest, AThrottledClientStaysThrottledUntilTheTimeIsUp) {
    Use(R"({"fetch": "throttled", "throttleSeconds": 30})");
    auto first = Sdk().FetchAsync(0);
    Finish(first);
    auto until = Sdk().Info().ThrottledEndTime;
    EXPECT_GT(until, DateTime::UtcNow());
    auto second = Sdk().FetchAsync(0);
    Finish(second);
    // A fetch made while throttled keeps the first end time; were the 30 seconds counted anew, the
    // end would move later with every retry.
    EXPECT_EQ(Sdk().Info().ThrottledEndTime, until);
}

TEST_F(RemoteConfigSdkTest, ValuesFilesAreReadFromTheSettingOrThePackagedDefault) {
    // No path has been set in this test, so this load takes the packaged default, whose profile
    // must let a fetch succeed.
    Sdk().LoadValues();
    auto fetch = Sdk().FetchAsync(0);
    Finish(fetch);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());

    auto file = dir / "values.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadValues reads it.
    std::ofstream(file) << R"({"dependencyStatus": "UnavailableOther"})";
    Sdk().SetValuesPath(file);
    Sdk().LoadValues();
    auto check = Sdk().CheckAndFixDependenciesAsync();
    Finish(check);
    EXPECT_EQ(check.Result(), DependencyStatus::UnavailableOther);

    std::ofstream(file) << R"({"fetch": "sometimes"})";
    try {
        Sdk().LoadValues();
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        // The message has to name both the file and the offending key, so that a bad values file
        // can be found and corrected from the error alone.
        EXPECT_NE(std::string(e.what()).find("values.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("fetch"), std::string::npos) << e.what();
    }
}

} // namespace
