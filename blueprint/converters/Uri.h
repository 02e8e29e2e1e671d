// An absolute URI as written in a cell: a scheme, ':' and the rest, kept as the original text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace blueprint {

class Uri {
public:
    Uri() = default;
    // White space around is dropped; nothing when the text has no scheme or nothing after it.
    static std::optional<Uri> TryCreateAbsolute(std::string_view text);

    const std::string& OriginalString() const { return original_; }
    std::string Scheme() const;
    const std::string& ToString() const { return original_; }
    bool IsEmpty() const { return original_.empty(); }

    bool operator==(const Uri& other) const = default;

private:
    std::string original_;
};

} // namespace blueprint

template <>
struct platform::JsonTraits<blueprint::Uri> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::Uri& value, JsonWriter&);
    static void Read(const Json& in, blueprint::Uri& value, JsonReader&);
};
