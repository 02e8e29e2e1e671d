/*
 * Decides the level and ads conditions by comparing a controller's current count with the number
 * in the record's text. IsMet and GetProgress read both afresh on each call, so nothing is cached.
 */
#include "features/conditions/Conditions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace features {
namespace {

int32_t ReadParameter(const std::string& param) {
    std::string_view text = param;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12a" parses as 12 but stops before the "a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("The condition parameter '" + param + "' is not a whole number");
    return value;
}

float Progress(int32_t value, int32_t parameter) {
    if (parameter == 0) return 0;
    // Whole-number division gives 7 / 10 = 0 and 12 / 10 = 1. The 64-bit operand keeps the lowest
    // int32_t divided by -1 from overflowing.
    return static_cast<float>(std::clamp<int64_t>(static_cast<int64_t>(value) / parameter, 0, 1));
}

} // namespace

bool LevelCondition::IsMet(const std::string& param) {
    return featureLevelDataControllerData.CurrentLevel() >= ReadParameter(param);
}

float LevelCondition::GetProgress(const IConditionRecord& conditionRecord) {
    return Progress(featureLevelDataControllerData.CurrentLevel(), ReadParameter(conditionRecord.GetConditionParam()));
}

bool AdsCondition::IsMet(const std::string& param) {
    return featureAdsControllerData.WatchedAdsCount() >= ReadParameter(param);
}

float AdsCondition::GetProgress(const IConditionRecord& conditionRecord) {
    return Progress(featureAdsControllerData.WatchedAdsCount(), ReadParameter(conditionRecord.GetConditionParam()));
}

} // namespace features
