/*
 * Checks and stores absolute URIs as text, and carries them through JSON. TryCreateAbsolute is the
 * gate for text from both cells and JSON; the rest of the URI beyond the scheme is not parsed.
 */
#include "blueprint/converters/Uri.h"

#include "blueprint/converters/NumberText.h"

namespace blueprint {

namespace {
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
} // namespace

std::optional<Uri> Uri::TryCreateAbsolute(std::string_view text) {
    text = TrimWhiteSpace(text);
    size_t colon = text.find(':');
    // For "a:" the colon is at 1 and the size is 2, so nothing follows it and the text is refused.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size() || !IsAlpha(text[0])) return std::nullopt;
    for (size_t i = 1; i < colon; ++i)
        if (!IsSchemeChar(text[i])) return std::nullopt;
    // Outer white space is already trimmed, so this rejects spaces and control characters inside
    // the text.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == '\x7f') return std::nullopt;
    Uri uri;
    uri.original_ = std::string(text);
    return uri;
}

std::string Uri::Scheme() const {
    size_t colon = original_.find(':');
    std::string s = original_.substr(0, colon == std::string::npos ? 0 : colon);
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

} // namespace blueprint

void platform::JsonTraits<blueprint::Uri>::Write(Json& out, const blueprint::Uri& value, JsonWriter&) {
    // Null stands for the empty URI in both directions, so it survives a round trip.
    if (value.IsEmpty()) out = nullptr;
    else out = value.OriginalString();
}

void platform::JsonTraits<blueprint::Uri>::Read(const Json& in, blueprint::Uri& value, JsonReader&) {
    if (in.is_null()) {
        value = blueprint::Uri();
        return;
    }
    if (!in.is_string()) throw JsonError("expected a URI text");
    auto uri = blueprint::Uri::TryCreateAbsolute(in.get<std::string>());
    if (!uri) throw JsonError("expected an absolute URI");
    value = *uri;
}
