// Enum members marked as excluded from iteration (placeholders such as a none or count member),
// and walks over enum values that leave them out.
//
// An enum type declares its exclusions with a function found next to it by argument-dependent
// lookup, and its members with BOOST_DESCRIBE_ENUM so that values have names:
//
//     enum class Slot { None, Left, Right, Count };
//     BOOST_DESCRIBE_ENUM(Slot, None, Left, Right, Count)
//     inline EnumEnumerableExcludeAttribute EnumEnumerableExclude(Slot) { return {"None", "Count"}; }
//
// A flags enum (values combined bit-wise) also declares `constexpr bool EnumIsFlags(E) { return true; }`.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "foundation/utility/Sequence.h"

namespace foundation {

// The enum's standard text of a value: the member's name; for a flags enum the names of the
// combined members joined by ", "; otherwise the number in decimal.
template <class E>
    requires std::is_enum_v<E>
std::string EnumText(E value) {
    using U = std::underlying_type_t<E>;
    auto number = static_cast<long long>(static_cast<U>(value));
    if constexpr (boost::describe::has_describe_enumerators<E>::value) {
        std::vector<std::pair<unsigned long long, const char*>> members;
        const char* exact = nullptr;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
            if (!exact && d.value == value) exact = d.name;
            members.emplace_back(static_cast<unsigned long long>(static_cast<U>(d.value)), d.name);
        });
        if (exact) return exact;
        if constexpr (requires { EnumIsFlags(value); }) {
            if (EnumIsFlags(value)) {
                auto remaining = static_cast<unsigned long long>(static_cast<U>(value));
                std::stable_sort(members.begin(), members.end(),
                                 [](const auto& a, const auto& b) { return a.first > b.first; });
                std::vector<const char*> names;
                for (const auto& [bits, name] : members) {
                    if (bits == 0 || (remaining & bits) != bits) continue;
                    remaining &= ~bits;
                    names.push_back(name);
                }
                if (remaining == 0 && !names.empty()) {
                    std::string text;
                    for (auto it = names.rbegin(); it != names.rend(); ++it) {
                        if (!text.empty()) text += ", ";
                        text += *it;
                    }
                    return text;
                }
            }
        }
    }
    return std::to_string(number);
}

class EnumEnumerableExcludeAttribute {
public:
    EnumEnumerableExcludeAttribute() = default;
    EnumEnumerableExcludeAttribute(std::initializer_list<std::string> exclusions) : exclusions(exclusions) {}
    explicit EnumEnumerableExcludeAttribute(const std::vector<std::string>& exclusions)
        : exclusions(exclusions.begin(), exclusions.end()) {}

    template <class E>
        requires std::is_enum_v<E>
    bool IsExcluded(E enumValue) const {
        return exclusions.count(EnumText(enumValue)) > 0;
    }

    // Member names, compared exactly (case-sensitive).
    const std::unordered_set<std::string> exclusions;
};

class EnumEnumerableExtensions {
public:
    template <class TEnum, class R, class A>
        requires std::is_enum_v<TEnum>
    static void ForEachWithoutExclusions(R&& enums, A executionPerItem) {
        auto rule = RuleOf<TEnum>();
        for (auto&& value : enums)
            if (!rule.IsExcluded(static_cast<TEnum>(value))) executionPerItem(value);
    }
    template <Enumerable R, class A>
        requires std::is_enum_v<ElementOf<R>>
    static void ForEachWithoutExclusions(R&& enums, A executionPerItem) {
        ForEachWithoutExclusions<ElementOf<R>>(std::forward<R>(enums), executionPerItem);
    }

    template <Enumerable R>
        requires std::is_enum_v<ElementOf<R>>
    static Sequence<ElementOf<R>> WithoutExclusions(R&& enums) {
        using E = ElementOf<R>;
        auto rule = std::make_shared<const EnumEnumerableExcludeAttribute>(RuleOf<E>());
        auto src = ToSequence(std::forward<R>(enums));
        return Sequence<E>::FromGenerator([src, rule] { return FilterImpl(src, rule); });
    }

    // The type's declared rule, or one that excludes nothing.
    template <class TEnum>
    static EnumEnumerableExcludeAttribute RuleOf() {
        if constexpr (requires(TEnum e) { EnumEnumerableExclude(e); }) return EnumEnumerableExclude(TEnum{});
        else return EnumEnumerableExcludeAttribute();
    }

private:
    template <class E>
    static Generator<E> FilterImpl(Sequence<E> src, std::shared_ptr<const EnumEnumerableExcludeAttribute> rule) {
        for (E value : src)
            if (!rule->IsExcluded(value)) co_yield value;
    }
};

} // namespace foundation
