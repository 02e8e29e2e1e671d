/*
 * Covers insertion, lookup and random picking in ListExtension. Tests that draw set the state of
 * platform::Random to a fixed number first, then mostly check what must hold for any order: sorted
 * contents, sizes, bounds and membership. The edge cases separate the helpers that clamp or fall
 * back from those that throw when asked for more than the source holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/ListExtension.h"
#include "platform/core/Random.h"

using namespace foundation;
using foundation::testing::Collect;

namespace {
// Takes its argument by value, so the caller's list keeps its order. Sorting removes the random
// order and leaves only the contents to compare.
template <class T>
std::vector<T> Sorted(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v;
}
using Texts = std::vector<std::string>;
} // namespace

TEST(UtilityRandomPick, TryInsertNeverFailsOnThePosition) {
    // Any index outside the list appends: -1 and 10 give the same result as 3, the size of the
    // list.
    struct Case {
        Texts list;
        int index;
        Texts expected;
    } cases[] = {
        {{"a", "b", "c"}, 0, {"x", "a", "b", "c"}}, {{"a", "b", "c"}, 2, {"a", "b", "x", "c"}},
        {{"a", "b", "c"}, 3, {"a", "b", "c", "x"}}, {{"a", "b", "c"}, -1, {"a", "b", "c", "x"}},
        {{"a", "b", "c"}, 10, {"a", "b", "c", "x"}}, {{}, 0, {"x"}},
    };
    for (auto& c : cases) {
        ListExtension::TryInsert(c.list, std::string("x"), c.index);
        EXPECT_EQ(c.list, c.expected) << c.index;
    }
}

TEST(UtilityRandomPick, TryGetItemReportsPositionAndElement) {
    struct Case {
        Texts source;
        std::string wanted;
        bool found;
        std::string item;
        // On a miss the index becomes the number of elements read, 3 or 0 here, not -1, and the
        // item becomes empty. The odd starting values "unset" and -5 show that both outputs are
        // written even then.
        int index;
    } cases[] = {{{"a", "b", "c"}, "b", true, "b", 1}, {{"a", "b", "c"}, "z", false, "", 3}, {{}, "a", false, "", 0}};
    for (auto& c : cases) {
        std::string item = "unset";
        int index = -5;
        EXPECT_EQ(ListExtension::TryGetItem(c.source, [&](const std::string& s) { return s == c.wanted; }, item, index),
                  c.found);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(index, c.index);
    }

    std::string item = "unset";
    int index = -5;
    // Source and predicate are both null here, and the error names the source, so the source is
    // checked first.
    try {
        ListExtension::TryGetItem(Sequence<std::string>(), std::function<bool(const std::string&)>(), item, index);
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "source");
    }
    try {
        ListExtension::TryGetItem(Texts{"a"}, std::function<bool(const std::string&)>(), item, index);
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "predicate");
    }
    // Still the starting value: a rejected argument leaves the index untouched.
    EXPECT_EQ(index, -5);
}

TEST(UtilityRandomPick, GetListRandomTakesDistinctPositions) {
    platform::Random::InitState(21);
    Texts seed{"a", "b", "c"};
    // Drawing as many as the list holds must return each position once, so the sorted draw equals
    // the seed, which is already in order.
    EXPECT_EQ(Sorted(ListExtension::GetListRandom(seed, 3)), seed);
    EXPECT_TRUE(ListExtension::GetListRandom(seed, 0).empty());
    EXPECT_TRUE(ListExtension::GetListRandom(seed, -2).empty());
    // More than the list holds can never be drawn: an argument error, not an endless loop.
    try {
        ListExtension::GetListRandom(seed, 4);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "amount");
    }
    // Asking an empty list for 1 also exceeds its size, but the expected error is the out-of-range
    // one, the same as for RandomElement.
    EXPECT_THROW(ListExtension::GetListRandom(Texts{}, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(ListExtension::RandomElement(Texts{}), ArgumentOutOfRangeException);
}

TEST(UtilityRandomPick, GetRandomListIntStaysInItsHalfOpenRange) {
    platform::Random::InitState(4);
    auto numbers = ListExtension::GetRandomListInt(0, 1000);
    ASSERT_EQ(numbers.size(), 1000u);
    EXPECT_GE(*std::min_element(numbers.begin(), numbers.end()), 0);
    // The default upper bound of 100 is exclusive. With uniform draws the chance that all 1000
    // miss 99 is 0.99 to the power 1000, about 0.00004.
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), 99);
    // Equal bounds give that bound, although a half-open range from 5 to 5 is empty.
    for (int x : ListExtension::GetRandomListInt(0, 10, 5, 5)) EXPECT_EQ(x, 5);
    EXPECT_TRUE(ListExtension::GetRandomListInt(0, 0).empty());
}

TEST(UtilityRandomPick, PickRandomOrDefaultCollapsesDuplicates) {
    platform::Random::InitState(8);
    EXPECT_EQ(ListExtension::PickRandomOrDefault(Texts{}, std::string("d")), "d");
    EXPECT_EQ(ListExtension::PickRandomOrDefault(Texts{"a", "a", "a"}), "a");

    // The default joins at most once, when the distinct elements run out: {"a", "b"} with count 4
    // gives three results. If the source already holds "d" it is not added again, and count 0
    // yields nothing, not even the default.
    struct Case {
        Texts source;
        int count;
        Texts expectedSorted;
    } cases[] = {
        {{"a", "b"}, 4, {"a", "b", "d"}},
        {{"a", "a", "b"}, 2, {"a", "b"}},
        {{}, 3, {"d"}},
        {{"a", "b"}, 0, {}},
        {{"a", "d"}, 3, {"a", "d"}},
    };
    for (auto& c : cases)
        EXPECT_EQ(Sorted(Collect(ListExtension::PickRandomOrDefault(c.source, c.count, std::string("d")))),
                  c.expectedSorted);

    auto two = Collect(ListExtension::PickRandomOrDefault(Texts{"a", "b", "c"}, 2));
    EXPECT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]);
}

TEST(UtilityRandomPick, PickRandomAndShuffleSource) {
    platform::Random::InitState(2);
    Texts abc{"a", "b", "c"};
    // Asking for 5 of 3 returns the 3 without an error, unlike GetListRandom.
    EXPECT_EQ(Sorted(Collect(ListExtension::PickRandom(abc, 5))), abc);
    EXPECT_TRUE(Collect(ListExtension::PickRandom(abc, 0)).empty());
    // The single pick has no fallback value to return, so an empty source throws.
    EXPECT_THROW(ListExtension::PickRandom(Texts{}), InvalidOperationException);
    std::string one = ListExtension::PickRandom(abc);
    EXPECT_NE(std::find(abc.begin(), abc.end(), one), abc.end());

    std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto shuffled = ListExtension::ShuffleSource(ten);
    // Each pass over the same sequence shuffles anew. Two uniform shuffles of ten elements agree
    // only once in 3628800 times, so the two passes are expected to differ.
    auto first = Collect(shuffled), second = Collect(shuffled);
    EXPECT_EQ(Sorted(first), ten);
    EXPECT_EQ(Sorted(second), ten);
    EXPECT_NE(first, second);
}
