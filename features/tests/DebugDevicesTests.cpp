/*
 * Checks how a list of debug devices travels from remote values to the decision whether a device
 * keeps its log. A signal on the fixture's bus hands fetched values to the writer, which stores
 * the list as text in PlayerPrefs; a static check later reads that text back for one device. The
 * two share nothing but the "DebugDevices" key, so they are tested apart. The store needs its
 * folder before any test touches it, and the signal is declared before it is fired. A last test
 * covers the log that stays silent.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "features/debug/FeatureDummyLog.h"
#include "features/debug/FeatureListDebugDevicesFromRemoteConfig.h"
#include "platform/core/Console.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using features::FeatureListDebugDevicesFromRemoteConfig;

// Fetched values by key; a key it does not hold answers the caller's default.
class FetchedValues : public services::IRemoteConfig {
public:
    std::map<std::string, std::string> values;
    bool IsConfigFetchedSucceed() const override { return true; }
    std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    bool GetRemoteConfigBoolValue(const std::string&, bool d) override { return d; }
    int64_t GetRemoteConfigLongValue(const std::string&, int64_t d) override { return d; }
    double GetRemoteConfigDoubleValue(const std::string&, double d) override { return d; }
    int32_t GetRemoteConfigIntValue(const std::string&, int32_t d) override { return d; }
    float GetRemoteConfigFloatValue(const std::string&, float d) override { return d; }
};

class DebugDevices : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "debug-devices-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        platform::PlayerPrefs::SetDataFolder(folder);
        bus->DeclareSignal<services::RemoteConfigFetchedSucceededSignal>();
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, since its file lies in there.
        platform::PlayerPrefs::Close();
        platform::Engine::Reset();
        std::filesystem::remove_all(folder);
    }
    // A new start: the store read again from its file.
    void Restart() {
        // Closing first means that a value held only in memory cannot answer the reads that
        // follow.
        platform::PlayerPrefs::Close();
        platform::PlayerPrefs::SetDataFolder(folder);
    }
    // No value leaves the key out of the fetched values, which differs from a list that is present
    // but empty.
    void Fetch(std::optional<std::string> list) {
        FetchedValues remote;
        if (list) remote.values["DebugDevices"] = *list;
        // The signal carries the address of a local object, so a handler must read the values
        // while Fire runs; a pointer kept longer would dangle.
        bus->Fire(services::RemoteConfigFetchedSucceededSignal(&remote));
    }

    std::filesystem::path folder;
    std::shared_ptr<platform::di::SignalBus> bus = std::make_shared<platform::di::SignalBus>();
    platform::ConsoleCapture console;
};

TEST_F(DebugDevices, EachFetchStoresTheListUnchangedForTheNextStartAndPrintsTheDeviceId) {
    platform::SystemInfo::SetDeviceUniqueIdentifier("dev-a");
    FeatureListDebugDevicesFromRemoteConfig writer(bus);
    // The writer listens only from Initialize on, so this fetch must leave no key behind.
    Fetch("ignored before Initialize");
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("DebugDevices"));
    writer.Initialize();

    Fetch("dev-a, dev-b,");
    EXPECT_TRUE(console.ContainsSubstring("Device Id: dev-a"));
    Restart();
    // The space and the trailing comma survive, so the text is stored without being split or
    // tidied. The default "absent" tells a missing key from a stored empty text.
    EXPECT_EQ(platform::PlayerPrefs::GetString("DebugDevices", "absent"), "dev-a, dev-b,");

    // A fetch without the key stores the empty text.
    Fetch(std::nullopt);
    Restart();
    EXPECT_EQ(platform::PlayerPrefs::GetString("DebugDevices", "absent"), "");
}

TEST_F(DebugDevices, OnlyDevicesListedExactlyKeepTheirLog) {
    struct Case {
        std::optional<std::string> list;
        std::string device;
        bool debug;
    };
    // The list is split at commas and each piece compared whole, with its case and spaces. "dev-a,
    // dev-b" gives "dev-a" and " dev-b", so "dev-b" is not found but " dev-b" is. Empty pieces do
    // not disturb the others, and "dev-ab" does not match "dev-a".
    const std::vector<Case> cases = {
        {std::nullopt, "dev-a", false},
        {"", "dev-a", false},
        {"dev-a,dev-b", "dev-a", true},
        {"dev-a,dev-b", "dev-b", true},
        {"dev-a, dev-b", "dev-b", false},
        {"dev-a, dev-b", " dev-b", true},
        {"dev-a,dev-b", "DEV-B", false},
        {"dev-a,", "dev-a", true},
        {",,dev-a", "dev-a", true},
        {"dev-ab", "dev-a", false},
    };
    for (const auto& c : cases) {
        // The cases share one store, so each sets or deletes the key itself and none sees the list
        // of the one before.
        if (c.list) platform::PlayerPrefs::SetString("DebugDevices", *c.list);
        else platform::PlayerPrefs::DeleteKey("DebugDevices");
        EXPECT_EQ(FeatureListDebugDevicesFromRemoteConfig::IsDebugDevice(c.device), c.debug)
            << (c.list ? *c.list : "(absent)") << " / '" << c.device << "'";
    }
}

TEST_F(DebugDevices, TheSilentLogWritesNothing) {
    features::FeatureDummyLog log;
    log.Log("line");
    log.Log("line", static_cast<foundation::LogLevel>(99));
    log.LogWithColor("line");
    log.Warning("line");
    log.Error("line");
    log.Exception(std::runtime_error("boom"));
    log.Exception(std::runtime_error("boom"), "line");
    // One check at the end covers all the calls above, exceptions included, because the capture
    // collects from the start of the test.
    EXPECT_TRUE(console.Entries().empty());
}

} // namespace
