/*
 * Decides try by try whether a simulated event happens. The factories check their argument,
 * FromJson picks a factory from a profile value, and Next counts the try and answers by kind.
 */
#include "platform/sdk/SdkOutcome.h"

#include <stdexcept>

namespace platform::sdk {

SdkOutcome SdkOutcome::Every(int n) {
    if (n < 1) throw std::invalid_argument("\"every\" needs a count of 1 or more");
    SdkOutcome o(Kind::Every);
    o.every_ = n;
    return o;
}

SdkOutcome SdkOutcome::Rate(double chance) {
    // Written as a negated range so that NaN is refused too.
    if (!(chance >= 0.0 && chance <= 1.0)) throw std::invalid_argument("\"rate\" needs a chance from 0 to 1");
    SdkOutcome o(Kind::Rate);
    o.rate_ = chance;
    return o;
}

SdkOutcome SdkOutcome::FromJson(const nlohmann::json& value, const std::string& what) {
    try {
        if (value.is_boolean()) return value.get<bool>() ? Always() : Never();
        if (value.is_string()) {
            auto text = value.get<std::string>();
            if (text == "always") return Always();
            if (text == "never") return Never();
        }
        if (value.is_object() && value.size() == 1) {
            // A count such as 1.5 is no integer and falls through to the error at the end.
            if (value.contains("every") && value["every"].is_number_integer()) return Every(value["every"].get<int>());
            if (value.contains("rate") && value["rate"].is_number()) return Rate(value["rate"].get<double>());
        }
    } catch (const std::invalid_argument& e) {
        // Puts the setting's name before the message from Every or Rate.
        throw std::invalid_argument(what + ": " + e.what());
    }
    throw std::invalid_argument(what + ": expected true, false, \"always\", \"never\", {\"every\": n} or {\"rate\": p}, got " +
                                value.dump());
}

bool SdkOutcome::Next(SdkRandom& random) {
    ++tries_;
    switch (kind_) {
    case Kind::Always: return true;
    case Kind::Never: return false;
    // With every_ = 3, tries 1 and 2 give false and try 3 gives true.
    case Kind::Every: return tries_ % every_ == 0;
    // The draw is below 1, so rate 1 always succeeds and rate 0 never does.
    case Kind::Rate: return random.Next() < rate_;
    }
    return false;
}

} // namespace platform::sdk
