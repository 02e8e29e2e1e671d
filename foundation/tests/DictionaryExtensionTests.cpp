/*
 * Checks the dictionary helpers for merging, copying, printing and converting maps to text. They
 * accept several map types, by reference or by pointer, and a null pointer counts as an empty map.
 * Results are compared as lists of pairs in iteration order, because keeping that order is part of
 * what the helpers promise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/collections/OrderedMap.h"
#include "foundation/dictionary/DictionaryExtension.h"

using foundation::DictionaryExtension;
using foundation::OrderedMap;
using foundation::dictionary_detail::DuplicateKeyException;

namespace {

using Dict = OrderedMap<std::string, int>;
using Pairs = std::vector<std::pair<std::string, int>>;

// Flattens a map into a vector, so that a comparison also catches a wrong order, which comparing
// sorted or hashed maps would hide.
template <class Map>
auto PairsOf(const Map& m) {
    using K = std::decay_t<typename Map::key_type>;
    using V = std::decay_t<typename Map::mapped_type>;
    std::vector<std::pair<K, V>> out;
    for (const auto& [k, v] : m) out.emplace_back(k, v);
    return out;
}

} // namespace

TEST(DictionaryExtension, MergeKeepsTheFirstValueSeenAndSkipsAbsentInputs) {
    const Dict a1{{"a", 1}};
    const Dict a2b2{{"a", 2}, {"b", 2}};
    const Dict b3c3{{"b", 3}, {"c", 3}};
    const Dict x9{{"x", 9}};
    struct Case {
        const char* name;
        const Dict* source;
        std::vector<const Dict*> dictionaries;
        Pairs expected;
    };
    // In the first case a=1 comes from the source, so the a=2 of the next map loses; that map then
    // sets b=2, which beats the later b=3, and c=3 is new. Keys come out in the order they were
    // first seen.
    const std::vector<Case> cases = {
        {"earlier wins, null skipped", &a1, {&a2b2, nullptr, &b3c3}, {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"null source and no list", nullptr, {}, {}},
        {"null source, nulls in list", nullptr, {nullptr, &x9, nullptr}, {{"x", 9}}},
        {"source only", &a1, {}, {{"a", 1}}},
        {"later array element loses", &x9, {&b3c3, &a2b2}, {{"x", 9}, {"b", 3}, {"c", 3}, {"a", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The span is spelled out because template deduction does not convert a vector by itself.
        EXPECT_EQ(PairsOf(DictionaryExtension::Merge(c.source, std::span<const Dict* const>(c.dictionaries))),
                  c.expected);
    }
    // The same merge through a braced list, which must skip the null entry as well.
    EXPECT_EQ(PairsOf(DictionaryExtension::Merge(&a1, {&a2b2, nullptr, &b3c3})),
              (Pairs{{"a", 1}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ(PairsOf(a1), (Pairs{{"a", 1}}));  // inputs untouched
}

TEST(DictionaryExtension, CopyKeepsTheSourcesOrderAndSharesValues) {
    // The cast gives the null pointer a map type; a bare nullptr would leave the template nothing
    // to deduce from.
    EXPECT_TRUE(DictionaryExtension::Copy(static_cast<const Dict*>(nullptr)).empty());

    // A source whose own order is not the key order: the copy follows the source.
    const std::map<int, std::string, std::greater<int>> descending{{1, "one"}, {3, "three"}, {2, "two"}};
    EXPECT_EQ(PairsOf(DictionaryExtension::Copy(descending)),
              (std::vector<std::pair<int, std::string>>{{3, "three"}, {2, "two"}, {1, "one"}}));

    std::unordered_map<int, std::shared_ptr<int>> hashed;
    // Keys are multiples of 7, so key 7 used below holds the value 1.
    for (int i = 0; i < 50; ++i) hashed.emplace(i * 7, std::make_shared<int>(i));
    auto copy = DictionaryExtension::Copy(&hashed);
    // Hash order is unspecified but stays the same while the map is unchanged, so the two passes
    // can be compared.
    EXPECT_EQ(PairsOf(copy), PairsOf(hashed));
    EXPECT_EQ(copy.at(7).get(), hashed.at(7).get());  // the same value, not a clone
    // Only the pointed-to values are shared; the entries are the copy's own, so erasing one leaves
    // the source alone.
    copy.erase(7);
    EXPECT_TRUE(hashed.contains(7));
}

TEST(DictionaryExtension, ToDebugStringJoinsPairsInOrder) {
    struct Case {
        OrderedMap<std::string, std::optional<int>> dictionary;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"a", 1}, {"b", 2}}, "{a=1,b=2}"},
        {{}, "{}"},
        {{{"k", std::nullopt}}, "{k=}"},
        {{{"b", -3}, {"a", std::nullopt}, {"", 0}}, "{b=-3,a=,=0}"},
    };
    // Pairs follow insertion order, so b stays before a, and a missing value prints as nothing
    // after the equals sign.
    for (const auto& c : cases) EXPECT_EQ(DictionaryExtension::ToDebugString(c.dictionary), c.expected);

    const OrderedMap<int, double> numbers{{1, 1.5}, {2, 0.1}};
    // Numbers print in short form, 0.1 and not a padded 0.100000.
    EXPECT_EQ(DictionaryExtension::ToDebugString(numbers), "{1=1.5,2=0.1}");
    const std::map<std::string, bool> flags{{"off", false}, {"on", true}};
    // Booleans print with a capital letter, unlike the lowercase form of C++ streams.
    EXPECT_EQ(DictionaryExtension::ToDebugString(flags), "{off=False,on=True}");
}

TEST(DictionaryExtension, TextConversionsOfKeysAndValues) {
    const OrderedMap<int, std::shared_ptr<std::string>> source{
        {1, nullptr}, {20, std::make_shared<std::string>("x")}};

    // A null pointer becomes an absent text and not an empty one, so the two remain
    // distinguishable.
    auto texts = DictionaryExtension::ToStringVals(source);
    EXPECT_EQ(PairsOf(texts), (std::vector<std::pair<std::string, std::optional<std::string>>>{
                                  {"1", std::nullopt}, {"20", "x"}}));

    auto generic = DictionaryExtension::ToGeneric(&source);
    ASSERT_EQ(generic.size(), 2u);
    EXPECT_EQ(generic.at("1"), nullptr);
    // Only the keys are turned into text; the values are still the same shared objects.
    EXPECT_EQ(generic.at("20").get(), source.at(20).get());

    using NullableKeys = OrderedMap<std::optional<std::string>, int>;
    EXPECT_TRUE(DictionaryExtension::ToGeneric(static_cast<const NullableKeys*>(nullptr)).empty());
    EXPECT_TRUE(DictionaryExtension::ToStringVals(static_cast<const NullableKeys*>(nullptr)).empty());

    // A null key and an empty key share the text form "".
    const NullableKeys clash{{std::nullopt, 1}, {std::string(), 2}};
    // Keys that differ in the source can collide once they are text. That is reported as an error,
    // since dropping one of the entries would lose data silently.
    EXPECT_THROW(DictionaryExtension::ToGeneric(clash), DuplicateKeyException);
    try {
        DictionaryExtension::ToStringVals(clash);
        // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the message is checked too.
        ADD_FAILURE() << "expected a duplicate-key error";
    } catch (const DuplicateKeyException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: ");
    }
}

TEST(DictionaryExtension, TryGetStringGivesNothingForAbsentOrNullValues) {
    const std::unordered_map<std::string, std::optional<double>> source{{"n", 2.25}, {"none", std::nullopt}};
    EXPECT_EQ(DictionaryExtension::TryGetString(source, "n"), std::optional<std::string>("2.25"));
    // A key with a null value and a missing key give the same result, so a caller cannot tell them
    // apart.
    EXPECT_EQ(DictionaryExtension::TryGetString(source, "none"), std::nullopt);
    EXPECT_EQ(DictionaryExtension::TryGetString(source, "missing"), std::nullopt);
}
