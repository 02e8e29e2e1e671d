/*
 * Tests the SetExtensions helpers: bulk changes to hash sets, filters over sequences and lookups
 * by position. Lazy filters are checked for their results and also for when they call back, when
 * they fail and whether they release their source. The exact exception texts are part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "UtilityTestSupport.h"
#include "foundation/utility/Grouping.h"
#include "foundation/utility/SetExtensions.h"

using namespace foundation;
using foundation::testing::Collect;
using foundation::testing::Counting;

TEST(UtilitySet, AddRemoveAndMakeHashSet) {
    std::unordered_set<int> set;
    SetExtensions::AddRange(set, std::vector<int>{1, 2, 2, 3});
    EXPECT_EQ(set, (std::unordered_set<int>{1, 2, 3}));
    // Removing a value the set does not hold changes nothing and raises no error.
    SetExtensions::RemoveRange(set, std::vector<int>{4});
    EXPECT_EQ(set, (std::unordered_set<int>{1, 2, 3}));
    SetExtensions::RemoveRange(set, std::vector<int>{1, 3});
    EXPECT_EQ(set, (std::unordered_set<int>{2}));

    EXPECT_EQ(SetExtensions::MakeHashSet(std::vector<int>{1, 2}, std::vector<int>{2, 3}),
              (std::unordered_set<int>{1, 2, 3}));
    // Without arguments there is nothing to deduce the element type from, so it is given
    // explicitly.
    EXPECT_TRUE(SetExtensions::MakeHashSet<int>().empty());
}

TEST(UtilitySet, FirstOfAnEmptySetFails) {
    try {
        SetExtensions::First(std::unordered_set<int>{});
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "No elements.");
    }
    EXPECT_EQ(SetExtensions::First(std::unordered_set<int>{9}), 9);
}

TEST(UtilitySet, IgnoreRepeatsDropsImmediateRepeatsOnly) {
    // Only neighbours are compared, so the last 1 in {1, 1, 2, 2, 2, 1} comes back after the 2s. A
    // leading 0 is kept, so the first element is not measured against a default of 0.
    struct Case {
        std::vector<int> source;
        std::vector<int> expected;
    } cases[] = {{{1, 1, 2, 2, 2, 1}, {1, 2, 1}}, {{0, 0, 5}, {0, 5}}, {{}, {}}, {{4}, {4}}};
    for (auto& c : cases) EXPECT_EQ(Collect(SetExtensions::IgnoreRepeats(c.source)), c.expected);

    using Text = std::optional<std::string>;
    // Absent values do not count as repeats of each other: both are kept, while the second "x" is
    // dropped.
    std::vector<Text> withEmpty{std::nullopt, std::nullopt, "x", "x"};
    EXPECT_EQ(Collect(SetExtensions::IgnoreRepeats(withEmpty)), (std::vector<Text>{std::nullopt, std::nullopt, "x"}));

    Counting<int> input("in", {1, 1, 2});
    auto result = SetExtensions::IgnoreRepeats(input.sequence);
    for (int x : result) {
        (void)x;
        break;
    }
    // The loop stopped after one element, yet the source enumerator has been released.
    EXPECT_EQ(input.Released(), 1);
}

TEST(UtilitySet, LimitGroupsTakesEachGroupsAllowance) {
    using G = Grouping<char, std::string>;
    std::vector<G> groups{{'a', {"a1", "a2", "a3"}}, {'b', {"b1"}}};
    // Counts how often the allowance is requested: twice for two groups, although they hold four
    // elements. The callback receives an element, not the group's char key.
    int asked = 0;
    auto two = SetExtensions::LimitGroups(groups, [&](const std::string&) {
        ++asked;
        return 2;
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Collect(two), (std::vector<std::string>{"a1", "a2", "b1"}));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Collect(SetExtensions::LimitGroups(groups, [](const std::string&) { return 0; })).empty());

    // An empty group has no element to pass to the callback. The error appears only when iteration
    // gets there: the first MoveNext still delivers "a1" and the second throws.
    std::vector<G> withEmpty{{'a', {"a1"}}, {'b', {}}};
    auto limited = SetExtensions::LimitGroups(withEmpty, [](const std::string&) { return 5; });
    auto e = limited.GetEnumerator();
    EXPECT_TRUE(e.MoveNext());
    try {
        e.MoveNext();
        FAIL();
    } catch (const InvalidOperationException& ex) {
        EXPECT_STREQ(ex.what(), "Sequence contains no elements");
    }
}

TEST(UtilitySet, PositionalAccessByIdentity) {
    auto x = std::make_shared<std::string>("x"), y = std::make_shared<std::string>("y"),
         z = std::make_shared<std::string>("z");
    std::vector<std::shared_ptr<void>> objects{x, y, z, nullptr};
    EXPECT_EQ(SetExtensions::EnumerableElementAt(objects, 1), y);
    // An index past either end gives null instead of throwing. Index 3 holds a null too, so a null
    // result alone does not tell the two apart.
    EXPECT_EQ(SetExtensions::EnumerableElementAt(objects, 4), nullptr);
    EXPECT_EQ(SetExtensions::EnumerableElementAt(objects, -1), nullptr);

    EXPECT_EQ(SetExtensions::EnumerableIndexOf(objects, z), 2);
    // A new string with the same text is a different object and is not found. A null pointer can
    // be searched for and matches the null entry at 3.
    EXPECT_EQ(SetExtensions::EnumerableIndexOf(objects, std::make_shared<std::string>("z")), -1);
    EXPECT_EQ(SetExtensions::EnumerableIndexOf(objects, std::shared_ptr<void>()), 3);
}
