// A value of an analytics parameter or user property: none, bool, whole number, fraction or text,
// and a map of them keeping the order entries were added in.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"

namespace services {

using AnalyticsValue = nlohmann::ordered_json;
using AnalyticsMap = nlohmann::ordered_json;

// The value's text: a text as it is, none as "null", anything else as its JSON text.
inline std::string ValueText(const AnalyticsValue& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace services

template <>
struct platform::JsonTraits<nlohmann::ordered_json> {
    static constexpr bool custom = true;
    template <class W>
    static void Write(platform::Json& out, const nlohmann::ordered_json& value, W&) { out = platform::Json::parse(value.dump()); }
    template <class R>
    static void Read(const platform::Json& in, nlohmann::ordered_json& value, R&) { value = nlohmann::ordered_json::parse(in.dump()); }
};
