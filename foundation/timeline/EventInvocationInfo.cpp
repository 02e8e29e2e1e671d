/*
 * Calls a component method from the text stored with a timeline event. Invoke picks the route by
 * the method's parameter kind, ConvertToType turns the text into an argument, and the parsers at
 * the top decide what counts as a readable value. An object without a Method ignores every call;
 * one with a Method needs a valid TargetBehaviour, which is dereferenced unchecked.
 */
#include "foundation/timeline/EventInvocationInfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/Console.h"

namespace foundation {

namespace {

std::string Trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// from_chars accepts neither leading spaces nor a '+', so both are removed first: " +1,234.5 "
// reads as 1234.5.
std::optional<float> ParseFloat(const std::string& text) {
    std::string s = Trimmed(text);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return std::nullopt;
    // Group separators are allowed in the integer part of an invariant number.
    size_t point = s.find_first_of(".eE");
    // Commas are dropped only before the point or exponent. One after it stays and makes the parse
    // fail, as in "1.5,0".
    std::string head = s.substr(0, point), tail = point == std::string::npos ? "" : s.substr(point);
    head.erase(std::remove(head.begin(), head.end(), ','), head.end());
    s = head + tail;
    float value = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The whole text has to be used up, so "1.5x" is rejected and not read as 1.5.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return value;
}

// Group separators and decimals are refused: "1,000" and "1.0" give no value, nor does
// "3000000000", which overflows int32_t.
std::optional<int32_t> ParseInt(const std::string& text) {
    std::string s = Trimmed(text);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    int32_t value = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(const std::string& text) {
    std::string s = Trimmed(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

} // namespace

bool EventInvocationInfo::IsSupported(ParameterKind kind) {
    return std::find(SupportedTypes.begin(), SupportedTypes.end(), kind) != SupportedTypes.end();
}

void EventInvocationInfo::Invoke(const MethodArgument& argument) const {
    if (!Method) return;
    Method->Invoke(*TargetBehaviour, argument);
}

void EventInvocationInfo::InvokEnum(int32_t value) const {
    if (!Method) return;
    Method->Invoke(*TargetBehaviour, platform::timeline::EnumArgument{value});
}

void EventInvocationInfo::InvokeNoArgs() const {
    if (!Method) return;
    Method->Invoke(*TargetBehaviour, std::monostate{});
}

void EventInvocationInfo::Invoke(bool withArgument, const std::string& argumentText) const {
    if (!Method) return;
    if (!withArgument) {
        InvokeNoArgs();
        return;
    }
    // Enumerations are handled before the IsSupported check because SupportedTypes does not list
    // them; after it they would be logged and ignored.
    if (Method->parameterKind == ParameterKind::Enumeration) {
        InvokEnum(ParseInt(argumentText).value_or(0));
        return;
    }
    if (!IsSupported(Method->parameterKind)) {
        platform::Console::Info("Could not parse argument value " + argumentText + " for method " + Method->name + ". Ignoring");
        return;
    }
    // Unreadable text does not stop the call: "abc" for an integer parameter calls the method with
    // 0.
    Invoke(ConvertToType(argumentText, Method->parameterKind));
}

EventInvocationInfo::MethodArgument EventInvocationInfo::ConvertToType(const std::string& text, ParameterKind kind) {
    switch (kind) {
    case ParameterKind::Text:
        return text;
    case ParameterKind::Float:
        return ParseFloat(text).value_or(0.0f);
    case ParameterKind::Integer:
        return ParseInt(text).value_or(0);
    case ParameterKind::Boolean:
        return ParseBool(text).value_or(false);
    default:
        return std::monostate{};
    }
}

// Uses the same parsers as ConvertToType, so it can tell a real "0" from text that would merely
// fall back to 0.
bool EventInvocationInfo::IsValidAsType(const std::string& text, ParameterKind kind) {
    switch (kind) {
    case ParameterKind::Text:
        return true;
    case ParameterKind::Float:
        return ParseFloat(text).has_value();
    case ParameterKind::Integer:
    case ParameterKind::Enumeration:
        return ParseInt(text).has_value();
    case ParameterKind::Boolean:
        return ParseBool(text).has_value();
    default:
        return false;
    }
}

} // namespace foundation
