// Test support of the analytics layer: the analytics signals on a bus, a remote configuration whose
// fetch a test decides, and the lines of analytics.jsonl by tracker.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "services/analytics/AnalyticServices.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace servicestest {

class SwitchableRemoteConfig : public services::DummyRemoteConfig {
public:
    bool IsConfigFetchedSucceed() const override { return fetched; }
    bool fetched = false;
};

inline void DeclareAnalyticsSignals(platform::di::SignalBus& bus) {
    bus.DeclareSignal<services::EventTrackedSignal>();
    bus.DeclareSignal<services::SetUserIdSignal>();
    bus.DeclareSignal<services::AdRevenueSignal>();
}

// The calls one tracker's SDK received, in order, from analytics.jsonl.
inline std::vector<nlohmann::json> SdkCalls(const std::filesystem::path& folder, const std::string& sdk) {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder / platform::sdk::AnalyticsLogFile);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j["sdk"] == sdk) out.push_back(j);
    }
    return out;
}

// "call name" for each line, e.g. "LogEvent heartbeat".
inline std::vector<std::string> CallNames(const std::vector<nlohmann::json>& calls) {
    std::vector<std::string> out;
    for (auto& c : calls) {
        std::string s = c["call"];
        if (c.contains("name")) {
            s += ' ';
            s += c["name"].get<std::string>();
        }
        out.push_back(s);
    }
    return out;
}

} // namespace servicestest
