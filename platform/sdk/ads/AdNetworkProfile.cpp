/*
 * Turns ad-network profile JSON into an AdNetworkProfile, checking it strictly. FromText parses
 * the text and hands the result to FromJson, which walks the top-level keys and passes each
 * format's object to ReadFormat, which in turn passes its revenue object to ReadRevenue. Each
 * level starts from a default-constructed struct and overwrites just the keys present, so a key
 * left out keeps its default, while an unknown key throws std::invalid_argument. The dotted path
 * of the current key is handed down so that a fault deep in the profile can be located.
 */
#include "platform/sdk/ads/AdNetworkProfile.h"

#include <stdexcept>

namespace platform::sdk {

namespace {

// The type test must come first: get<double>() on a text or object would throw the JSON library's
// own type error instead of std::invalid_argument. Zero is accepted, -0.5 is not.
double ReadSeconds(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number() || value.get<double>() < 0.0)
        throw std::invalid_argument(what + ": expected a number of seconds, 0 or more, got " + value.dump());
    return value.get<double>();
}

std::string ReadText(const nlohmann::json& value, const std::string& what) {
    if (!value.is_string()) throw std::invalid_argument(what + ": expected a text, got " + value.dump());
    return value.get<std::string>();
}

void RequireObject(const nlohmann::json& value, const std::string& what) {
    if (!value.is_object()) throw std::invalid_argument(what + ": expected an object, got " + value.dump());
}

AdRevenueProfile ReadRevenue(const nlohmann::json& json, const std::string& what) {
    RequireObject(json, what);
    AdRevenueProfile r;
    for (auto& [key, value] : json.items()) {
        std::string name = what + "." + key;
        if (key == "value") {
            // Unlike the durations, this number has no lower bound.
            if (!value.is_number()) throw std::invalid_argument(name + ": expected a number, got " + value.dump());
            r.value = value.get<double>();
        } else if (key == "network") r.network = ReadText(value, name);
        else if (key == "networkPlacement") r.networkPlacement = ReadText(value, name);
        else if (key == "currency") r.currency = ReadText(value, name);
        else throw std::invalid_argument("unknown key " + name);
    }
    return r;
}

AdFormatProfile ReadFormat(const nlohmann::json& json, const std::string& what) {
    RequireObject(json, what);
    AdFormatProfile f;
    for (auto& [key, value] : json.items()) {
        std::string name = what + "." + key;
        if (key == "loadLatency") f.loadLatency = ReadSeconds(value, name);
        else if (key == "fill") f.fill = SdkOutcome::FromJson(value, name);
        else if (key == "displayFailure") f.displayFailure = SdkOutcome::FromJson(value, name);
        else if (key == "showSeconds") f.showSeconds = ReadSeconds(value, name);
        else if (key == "reward") f.reward = SdkOutcome::FromJson(value, name);
        else if (key == "click") f.click = SdkOutcome::FromJson(value, name);
        else if (key == "refreshSeconds") f.refreshSeconds = ReadSeconds(value, name);
        else if (key == "revenue") f.revenue = ReadRevenue(value, name);
        else throw std::invalid_argument("unknown key " + name);
    }
    return f;
}

} // namespace

// These spellings are the keys FromJson accepts under "formats", matched case-sensitively, so
// changing one makes existing profiles fail as an unknown format.
std::string_view ProfileKey(AdFormatKind kind) {
    switch (kind) {
    case AdFormatKind::Banner: return "banner";
    case AdFormatKind::MRec: return "mrec";
    case AdFormatKind::Interstitial: return "interstitial";
    case AdFormatKind::Rewarded: return "rewarded";
    case AdFormatKind::AppOpen: return "appOpen";
    }
    return "";
}

// Kept apart from ProfileKey because the two differ by more than case: Interstitial is "INTER"
// here but "interstitial" in the profile.
std::string_view FormatLabel(AdFormatKind kind) {
    switch (kind) {
    case AdFormatKind::Banner: return "BANNER";
    case AdFormatKind::MRec: return "MREC";
    case AdFormatKind::Interstitial: return "INTER";
    case AdFormatKind::Rewarded: return "REWARDED";
    case AdFormatKind::AppOpen: return "APPOPEN";
    }
    return "";
}

AdNetworkProfile AdNetworkProfile::FromJson(const nlohmann::json& json) {
    RequireObject(json, "ad-network profile");
    AdNetworkProfile p;
    for (auto& [key, value] : json.items()) {
        if (key == "initLatency") {
            p.initLatency = ReadSeconds(value, key);
        } else if (key == "formats") {
            RequireObject(value, key);
            for (auto& [formatKey, formatValue] : value.items()) {
                bool known = false;
                // The cast relies on the enumerators running from 0 to AdFormatKindCount - 1
                // without gaps.
                for (int i = 0; i < AdFormatKindCount; ++i) {
                    auto kind = static_cast<AdFormatKind>(i);
                    if (formatKey == ProfileKey(kind)) {
                        // Replaces the format's whole entry, so omitted keys take the defaults of
                        // AdFormatProfile. A misspelt "fil" under "banner" is reported as "unknown
                        // key formats.banner.fil".
                        p.Format(kind) = ReadFormat(formatValue, "formats." + formatKey);
                        known = true;
                    }
                }
                if (!known) throw std::invalid_argument("unknown ad format formats." + formatKey);
            }
        } else {
            throw std::invalid_argument("unknown key " + key);
        }
    }
    return p;
}

AdNetworkProfile AdNetworkProfile::FromText(std::string_view text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Rethrown as std::invalid_argument so that callers handle malformed text, empty text
        // included, like a bad key or value.
        throw std::invalid_argument(std::string("ad-network profile is not JSON: ") + e.what());
    }
    return FromJson(json);
}

} // namespace platform::sdk
