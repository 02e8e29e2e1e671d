/*
 * Exercises the ListUtil helpers on small literal inputs and compares whole results. Lazy results
 * are drained through Collect into a vector, because a sequence does nothing until it is iterated.
 * Where the amount of work matters, a Counting input or a captured counter or log records how far
 * the source was read and which callbacks ran.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/ListUtil.h"

using namespace foundation;
using foundation::testing::Collect;
using foundation::testing::Counting;

namespace {
using Text = std::optional<std::string>;
}

TEST(UtilityListUtil, TakeSameStopsReadingAtTheFirstOtherKey) {
    struct Case {
        std::vector<int> source;
        std::vector<int> expected;
    } cases[] = {{{1, 1, 2, 1}, {1, 1}}, {{3}, {3}}, {{}, {}}, {{4, 4, 4}, {4, 4, 4}}};
    for (auto& c : cases) EXPECT_EQ(Collect(ListUtil::TakeSame(c.source, [](int x) { return x; })), c.expected);

    Counting<int> input("in", {1, 1, 2, 1, 1});
    int keys = 0;
    auto run = ListUtil::TakeSame(input.sequence, [&](int x) {
        ++keys;
        return x;
    });
    EXPECT_EQ(Collect(run), (std::vector<int>{1, 1}));
    // Three keys for two results: the 2 has to be read and keyed before it is known to differ, and
    // the two 1s behind it are never reached. The counts add up over passes, so they are checked
    // before the second Collect.
    EXPECT_EQ(keys, 3);
    EXPECT_EQ(input.Advanced(), 3);
    EXPECT_EQ(Collect(run), (std::vector<int>{1, 1}));  // a second pass starts afresh

    // An absent first key gives the first element alone.
    EXPECT_EQ(Collect(ListUtil::TakeSame(std::vector<int>{1, 1}, [](int) { return Text(); })), (std::vector<int>{1}));
}

TEST(UtilityListUtil, IsSortedAscendingTreatsTheValueBeforeTheFirstAsDefault) {
    // The check accepts lists that never rise, starting from 0 for int. {5, 3, 1} falls all the
    // way but fails because 5 is above 0, while {0, -1, -3} passes.
    struct NumberCase {
        std::vector<int> items;
        bool expected;
    } numbers[] = {{{1, 2, 3}, false}, {{-1, -1, -2}, true}, {{5, 3, 1}, false}, {{0, -1, -3}, true}, {{}, true}};
    for (auto& c : numbers) EXPECT_EQ(ListUtil::IsSortedAscending(c.items), c.expected);

    // For optional text the value before the first is absent and does not rule out a first item
    // such as "b". An absent item after a present one throws.
    struct TextCase {
        std::vector<Text> items;
        bool expected;
    } texts[] = {{{"b", "a"}, true}, {{"a", "b"}, false}, {{"c", "b", "b", "a"}, true}};
    for (auto& c : texts) EXPECT_EQ(ListUtil::IsSortedAscending(c.items), c.expected);
    EXPECT_THROW(ListUtil::IsSortedAscending(std::vector<Text>{"a", std::nullopt}), NullReferenceException);
}

TEST(UtilityListUtil, PrevAndCurrentPairs) {
    using P = PrevCurrent<Text>;
    // Each element yields one pair, so three elements give three pairs and an empty list gives
    // none.
    EXPECT_EQ(Collect(ListUtil::GetPrevAndCurrentPairs(std::vector<Text>{"a", "b", "c"})),
              (std::vector<P>{{std::nullopt, "a"}, {"a", "b"}, {"b", "c"}}));
    EXPECT_EQ(Collect(ListUtil::GetPrevAndCurrentPairs(std::vector<Text>{"x"})), (std::vector<P>{{std::nullopt, "x"}}));
    EXPECT_TRUE(Collect(ListUtil::GetPrevAndCurrentPairs(std::vector<int>{})).empty());
}

TEST(UtilityListUtil, DepthFirstTraversalInPreorder) {
    std::map<std::string, std::vector<std::string>> tree{{"r", {"a", "b"}}, {"a", {"c"}}};
    std::vector<std::string> asked;
    // A node without an entry in the tree returns no list at all, which the traversal must accept
    // as a leaf.
    auto children = [&](const std::string& node) -> std::optional<std::vector<std::string>> {
        asked.push_back(node);
        auto it = tree.find(node);
        if (it == tree.end()) return std::nullopt;
        return it->second;
    };
    using N = NodeLevel<std::string>;
    EXPECT_EQ(Collect(ListUtil::DepthFirstTraversal(std::string("r"), children)),
              (std::vector<N>{{"r", 0}, {"a", 1}, {"c", 2}, {"b", 1}}));

    // The full walk has already filled the log, so it is emptied before the abandoned walk is
    // observed.
    asked.clear();
    for (const auto& n : ListUtil::DepthFirstTraversal(std::string("r"), children)) {
        (void)n;
        break;
    }
    EXPECT_TRUE(asked.empty());  // stopping right after a node never asks for its children
    EXPECT_EQ(Collect(ListUtil::DepthFirstTraversal(std::string("leaf"), children)), (std::vector<N>{{"leaf", 0}}));
}

TEST(UtilityListUtil, ArgumentListsAsSequences) {
    EXPECT_TRUE(Collect(ListUtil::List<int>({})).empty());
    EXPECT_EQ(Collect(ListUtil::List({1, 2, 3})), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Collect(ListUtil::NonNull<Text>({"a", std::nullopt, "b"})), (std::vector<Text>{"a", "b"}));
    // An int has no absent state, so 0 is kept.
    EXPECT_EQ(Collect(ListUtil::NonNull({0, 1})), (std::vector<int>{0, 1}));
}
