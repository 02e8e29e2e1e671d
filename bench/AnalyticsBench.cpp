// 10,000 events through the analytics service and both trackers, written by the SDK stand-ins to
// analytics.jsonl: events per second, from tracking to the line on disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "foundation/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/RegisterTypes.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace bench {

// Discards everything the trackers log, so that neither console output nor log formatting is
// counted in the event rate. Both trackers share the one instance.
class QuietAnalyticsLog final : public foundation::ILogService {
public:
    void Log(std::string_view, foundation::LogLevel) override {}
    void LogWithColor(std::string_view, std::optional<platform::Color>) override {}
    void Warning(std::string_view) override {}
    void Error(std::string_view) override {}
    void Exception(const std::exception&) override {}
    void Exception(const std::exception&, std::string_view) override {}
};

static void BM_AnalyticsEventsToFile(benchmark::State& state) {
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterTypes(registry);
    foundation::RegisterTypes(registry);
    services::RegisterTypes(registry);
    platform::Engine::Reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "analytics-bench-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's in place, which is why the path is
    // held in a writable string and read back from it afterwards. Returning here is fine because
    // the paths and preferences have not been set yet.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path folder = pattern;
    platform::Application::SetPersistentDataPath(folder);
    platform::Application::SetIdentifier("com.groovlin.bench");
    platform::PlayerPrefs::OpenInMemory();

    auto bus = std::make_shared<platform::di::SignalBus>();
    // Both signals are declared before the service and the trackers are built on this bus.
    bus->DeclareSignal<services::EventTrackedSignal>();
    bus->DeclareSignal<services::SetUserIdSignal>();
    auto log = std::make_shared<QuietAnalyticsLog>();
    auto config = std::make_shared<services::AnalyticConfig>();
    config->appsflyerDevKeyAndroid = "bench-key";
    auto remote = std::make_shared<services::DummyRemoteConfig>();  // fetched from the start
    auto keys = std::make_shared<services::AnalyticsEventCustomizationConfig>();
    keys->CustomEventKeys["LevelUp"] = "af_level_up";
    services::AnalyticServices service(std::make_shared<services::DeviceInfo>(), bus);
    services::FirebaseAnalyticTracker analytics(bus, remote, log, config, nullptr);
    // The loop below never calls either tracker. They have to exist before Start and stay in scope
    // until the last event, with the bus as their link to the service.
    services::AppsflyerTracker attribution(log, bus, config, keys);
    service.Start();

    constexpr int kEvents = 10'000;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) {
            // Track takes the pointer by move, so each call needs a new event, and building it is
            // part of the measured time.
            auto event = std::make_shared<services::CustomEvent>();
            event->EventName = "play_level";
            event->EventProperties = {{"level", i}, {"mode", "stage"}};
            service.Track(std::move(event));
        }
    }
    // Three iterations, for example, count as 30,000 items.
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["events_per_second"] = benchmark::Counter(static_cast<double>(state.iterations() * kEvents), benchmark::Counter::kIsRate);
    platform::Engine::Reset();
    platform::PlayerPrefs::Close();
    // Deleted last, after the reset and the close, because the persistent data path still points
    // here until then.
    std::filesystem::remove_all(folder);
}
// Wall-clock time makes the rate include waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_AnalyticsEventsToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench
