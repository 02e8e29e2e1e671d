// Keeps a UI text label showing an observable value: its current value at once, then every change,
// until the returned handle ends (see platform::Subscription). The subscription is not tied to the
// label's lifetime.
#pragma once

#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include <boost/describe/enum_to_string.hpp>

#include "platform/engine/Object.h"
#include "platform/reactive/IObservable.h"
#include "platform/ui/Text.h"

namespace foundation {

class ReactiveTextExtension {
public:
    [[nodiscard]] static platform::Subscription SubscribeToText(const platform::IObservable<std::string>& source,
                                                                platform::Ref<platform::ui::Text> text);

    // The label shows the value's text form: numbers in the invariant form, "True"/"False", a
    // described enum member's name, or what the type's ToString() or stream output gives. An empty
    // pointer or optional shows as empty text.
    template <class T>
    [[nodiscard]] static platform::Subscription SubscribeToText(const platform::IObservable<T>& source,
                                                                platform::Ref<platform::ui::Text> text) {
        return source.Subscribe([text](const T& value) { SetTextOf<T>(text, value); });
    }

    template <class T>
    static std::string TextOf(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, value);
            return std::string(buf, res.ptr);
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (boost::describe::has_describe_enumerators<T>::value) {
                if (const char* name = boost::describe::enum_to_string(value, nullptr)) return name;
            }
            return TextOf(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (requires { value == nullptr; *value; }) {
            return value == nullptr ? std::string() : TextOf(*value);
        } else if constexpr (requires { value.has_value(); *value; }) {
            return value.has_value() ? TextOf(*value) : std::string();
        } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
            return value.ToString();
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }

private:
    // One setter per value type, shared by every subscription of that type.
    template <class T>
    static void SetTextOf(const platform::Ref<platform::ui::Text>& text, const T& value) {
        text->SetText(TextOf(value));
    }
};

} // namespace foundation
