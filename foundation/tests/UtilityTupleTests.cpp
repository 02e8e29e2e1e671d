/*
 * Tests the TupleExtensions helpers, which pass the two halves of each pair to a callback as
 * separate arguments. Most tests read one shared constant list whose repeated names and numbers
 * bring out ties, duplicate keys and multiple matches. Eager calls such as searches and folds are
 * checked directly, while lazy ones go through Collect. Empty sources are tried throughout, since
 * some helpers throw on them and others return a default or a seed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/TupleExtensions.h"

using namespace foundation;
using foundation::testing::Collect;

namespace {
using P = Pair<std::string, int>;
using Pairs = std::vector<P>;
// "a" occurs twice and so does the number 2, which gives the searches, groupings and sorts below
// something to disambiguate.
const Pairs kPairs{{"a", 1}, {"b", 2}, {"a", 3}, {"c", 2}};
} // namespace

TEST(UtilityTuple, SearchesOverPairs) {
    // Against the shared list these match two pairs, one pair and none, the three situations that
    // First, Last and Single have to tell apart.
    auto isA = [](const std::string& s, int) { return s == "a"; };
    auto isC = [](const std::string& s, int) { return s == "c"; };
    auto never = [](const std::string&, int) { return false; };
    EXPECT_EQ(TupleExtensions::First(kPairs, isA), (P{"a", 1}));
    EXPECT_EQ(TupleExtensions::Last(kPairs, isA), (P{"a", 3}));
    EXPECT_EQ(TupleExtensions::Single(kPairs, isC), (P{"c", 2}));
    // The default is a value-initialised pair: empty text and 0.
    EXPECT_EQ(TupleExtensions::FirstOrDefault(kPairs, never), P{});
    EXPECT_EQ(TupleExtensions::LastOrDefault(kPairs, never), P{});
    EXPECT_EQ(TupleExtensions::SingleOrDefault(kPairs, never), P{});

    // Each call is wrapped in a function so that it runs inside the try block of the loop, where
    // its exact message can be compared. SingleOrDefault forgives no match but still rejects two.
    struct Case {
        std::function<void()> call;
        const char* message;
    } failures[] = {
        {[&] { TupleExtensions::First(Pairs{}, never); }, "Sequence contains no matching element"},
        {[&] { TupleExtensions::Last(kPairs, never); }, "Sequence contains no matching element"},
        {[&] { TupleExtensions::Single(Pairs{}, never); }, "Sequence contains no matching element"},
        {[&] { TupleExtensions::Single(kPairs, isA); }, "Sequence contains more than one matching element"},
        {[&] { TupleExtensions::SingleOrDefault(kPairs, isA); }, "Sequence contains more than one matching element"},
        {[&] { TupleExtensions::Min(Pairs{}, [](const std::string&, int n) { return n; }); },
         "Sequence contains no elements"},
    };
    for (auto& f : failures) {
        try {
            f.call();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << f.message;
        } catch (const InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), f.message);
        }
    }

    EXPECT_TRUE(TupleExtensions::Any(kPairs, isC));
    EXPECT_FALSE(TupleExtensions::Any(Pairs{}, isC));
    EXPECT_FALSE(TupleExtensions::All(kPairs, isA));
    // With no pairs nothing can contradict the predicate, so All holds while Any does not.
    EXPECT_TRUE(TupleExtensions::All(Pairs{}, isA));
}

TEST(UtilityTuple, LazyProjectionsCallTheirFunctionOnlyWhileIterated) {
    int calls = 0;
    auto evens = TupleExtensions::Where(kPairs, [&](const std::string&, int n) {
        ++calls;
        return n % 2 == 0;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Collect(evens), (Pairs{{"b", 2}, {"c", 2}}));
    // Iterating again calls the predicate again, since results are not cached: four pairs in two
    // passes make 8 calls.
    Collect(evens);
    EXPECT_EQ(calls, 8);

    EXPECT_EQ(Collect(TupleExtensions::Select(kPairs, [](const std::string& s, int n) { return s + std::to_string(n); })),
              (std::vector<std::string>{"a1", "b2", "a3", "c2"}));
    // Each pair expands to as many copies of its text as its number says, joined in source order.
    EXPECT_EQ(Collect(TupleExtensions::SelectMany(Pairs{{"x", 2}, {"y", 1}},
                                                  [](const std::string& s, int n) { return std::vector<std::string>(n, s); })),
              (std::vector<std::string>{"x", "x", "y"}));

    // Groups come in the order their keys first appear, so "a" is at 0 and "c" at 2, and the
    // elements keep their source order.
    auto groups = Collect(TupleExtensions::GroupBy(kPairs, [](const std::string& s, int) { return s; }));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Key, "a");
    EXPECT_EQ(groups[0].Elements, (Pairs{{"a", 1}, {"a", 3}}));
    EXPECT_EQ(groups[2].Key, "c");

    // "b" and "c" share the number 2 and stay in source order, so the sort is stable.
    EXPECT_EQ(Collect(TupleExtensions::OrderBy(kPairs, [](const std::string&, int n) { return n; })),
              (Pairs{{"a", 1}, {"b", 2}, {"c", 2}, {"a", 3}}));
    // ThenBy decides only between equal names. Negating the number reverses its order: -3 sorts
    // before -1, so {"a", 3} precedes {"a", 1}. Its key function receives the whole pair, not two
    // arguments.
    auto byNameThenNumberDescending = TupleExtensions::OrderBy(kPairs, [](const std::string& s, int) { return s; })
                                          .ThenBy([](const P& p) { return -p.Item2; });
    EXPECT_EQ(Collect(byNameThenNumberDescending), (Pairs{{"a", 3}, {"a", 1}, {"b", 2}, {"c", 2}}));
}

TEST(UtilityTuple, FoldsAndConversions) {
    EXPECT_EQ(TupleExtensions::Aggregate(kPairs, std::string(">"),
                                         [](const std::string& acc, const std::string& s, int) { return acc + s; }),
              ">abac");
    // With nothing to fold the seed comes back unchanged, where Min with a plain int key throws.
    EXPECT_EQ(TupleExtensions::Aggregate(Pairs{}, 7, [](int acc, const std::string&, int n) { return acc + n; }), 7);
    EXPECT_EQ(TupleExtensions::Min(kPairs, [](const std::string&, int n) { return n; }), 1);
    EXPECT_EQ(TupleExtensions::Max(kPairs, [](const std::string& s, int) { return s; }), "c");
    // Gives no value for "b" and the character code for the other names. Min skips the absent
    // value instead of treating it as smallest, and with optional keys an empty source gives no
    // value rather than an error.
    auto optional = [](const std::string& s, int) { return s == "b" ? std::optional<int>() : std::optional<int>(s[0]); };
    EXPECT_EQ(TupleExtensions::Min(kPairs, optional), std::optional<int>('a'));
    EXPECT_EQ(TupleExtensions::Max(Pairs{}, optional), std::nullopt);

    auto dict = TupleExtensions::ToDictionary(Pairs{{"a", 1}, {"b", 2}});
    EXPECT_EQ(dict.size(), 2u);
    EXPECT_EQ(dict.at("b"), 2);
    try {
        // The third pair repeats the key "a"; it is rejected rather than overwriting the first,
        // and the message names the key.
        TupleExtensions::ToDictionary(kPairs);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
    }

    auto unzipped = TupleExtensions::Unzip(kPairs);
    EXPECT_EQ(unzipped.Item1, (std::vector<std::string>{"a", "b", "a", "c"}));
    EXPECT_EQ(unzipped.Item2, (std::vector<int>{1, 2, 3, 2}));
    // Pairs that satisfy the predicate go to Item1 and the rest to Item2, so a predicate that is
    // always true leaves Item2 empty.
    auto split = TupleExtensions::Split(kPairs, [](const std::string&, int) { return true; });
    EXPECT_EQ(split.Item1, kPairs);
    EXPECT_TRUE(split.Item2.empty());
}

TEST(UtilityTuple, ForEachAndSafeForEach) {
    Pairs source{{"a", 1}, {"b", 2}};
    std::vector<std::string> seen;
    // The callback appends to the list being walked, which could invalidate iterators into it.
    // SafeForEach visits only the pairs present at the start, so two are seen although the list
    // grows to four.
    TupleExtensions::SafeForEach(source, [&](const std::string& s, int n) {
        seen.push_back(s);
        source.push_back({s + "!", n});
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(source.size(), 4u);

    seen.clear();
    // An exception from the callback passes through ForEach and ends the walk at the second pair,
    // so only "a" has been recorded.
    EXPECT_THROW(TupleExtensions::ForEach(source,
                                          [&](const std::string& s, int n) {
                                              if (n == 2) throw std::runtime_error("stop");
                                              seen.push_back(s);
                                          }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
}
