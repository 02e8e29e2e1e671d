/*
 * Checks the collection and array helpers mostly at their edges: empty input, indices out of
 * range, ties and callbacks that throw. Expected values are small literals, often in tables of
 * cases run through one loop. Several tests also pin down what a container holds after a call has
 * failed, and whether a result is a copy, a live view or a walk that reads its source only when
 * enumerated. Collect turns such walks into vectors for comparison.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/ArrayExtensions.h"
#include "foundation/utility/CollectionExtensions.h"
#include "platform/core/Random.h"

using namespace foundation;
using foundation::testing::Collect;

TEST(UtilityCollection, GuardedAddsAndMembership) {
    std::vector<std::shared_ptr<int>> refs;
    // An empty pointer is refused, but the number 0 below is a value like others and is added.
    EXPECT_FALSE(CollectionExtension::AddNotNull(refs, std::shared_ptr<int>()));
    std::vector<int> numbers;
    EXPECT_TRUE(CollectionExtension::AddNotNull(numbers, 0));
    EXPECT_EQ(numbers, (std::vector<int>{0}));

    std::set<int> set{1, 2};
    EXPECT_FALSE(CollectionExtension::AddUnique(set, 2));
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(CollectionExtension::AddUnique(set, 3));

    // The set is {1, 2, 3} by now. With nothing to look for, ContainsAll is true and ContainsAny
    // is false; {1, 9} has one hit, enough for "any" but not for "all".
    struct Case {
        std::vector<int> values;
        bool all, any;
    } cases[] = {{{}, true, false}, {{1, 3}, true, true}, {{1, 9}, false, true}, {{8, 9}, false, false}};
    for (auto& c : cases) {
        EXPECT_EQ(CollectionExtension::ContainsAll(set, c.values), c.all);
        EXPECT_EQ(CollectionExtension::ContainsAny(std::vector<int>{1, 2, 3}, c.values), c.any);
    }
}

TEST(UtilityCollection, IndexSafeAccessAndInsertAtIndex) {
    std::list<int> list{4, 5, 6};
    // -1 and 3 are the nearest indices outside a list of three. Without a given default the result
    // is the type's zero value.
    for (int index : {-1, 3}) {
        EXPECT_FALSE(CollectionExtension::HasIndex(list, index));
        EXPECT_EQ(CollectionExtension::IndexOrDefault(list, index), 0);
        EXPECT_EQ(CollectionExtension::IndexOrDefault(list, index, 42), 42);
    }
    EXPECT_EQ(CollectionExtension::IndexOrDefault(list, 1), 5);

    // Despite its name, InsertAtIndex overwrites an existing place: 9 at index 1 turns {1, 2, 3}
    // into {1, 9, 3}. Beyond the end it fills the gap with zeros, so 7 at index 2 of an empty list
    // gives {0, 0, 7}; an index equal to the size just appends.
    struct Case {
        std::vector<int> list;
        int index, value;
        std::vector<int> expected;
    } cases[] = {{{}, 2, 7, {0, 0, 7}}, {{1, 2, 3}, 1, 9, {1, 9, 3}}, {{1}, 1, 5, {1, 5}}};
    for (auto& c : cases) {
        CollectionExtension::InsertAtIndex(c.list, c.index, c.value);
        EXPECT_EQ(c.list, c.expected);
    }
    std::vector<int> unchanged{1};
    EXPECT_THROW(CollectionExtension::InsertAtIndex(unchanged, -1, 5), ArgumentOutOfRangeException);
    // The negative index is refused before the list is touched.
    EXPECT_EQ(unchanged, (std::vector<int>{1}));
}

TEST(UtilityCollection, EmptySafeStacksAndQueues) {
    std::stack<int> stack;
    int made = 0;
    // Counts its calls, to show that the default is made only when the container is empty.
    auto factory = [&] {
        ++made;
        return 9;
    };
    EXPECT_EQ(CollectionExtensions::PopOrDefault(stack), 0);
    EXPECT_EQ(CollectionExtensions::PeekOrDefault(stack, factory), 9);
    // The default is returned, not pushed.
    EXPECT_TRUE(stack.empty());
    // Elements are pushed in order, so the last one, 3, ends on top.
    stack = CollectionExtensions::ToStack(std::vector<int>{1, 2, 3});
    EXPECT_EQ(CollectionExtensions::PeekOrDefault(stack, factory), 3);
    EXPECT_EQ(CollectionExtensions::PopOrDefault(stack, factory), 3);
    // Only the peek at the empty stack needed the factory; the two calls on the filled stack did
    // not.
    EXPECT_EQ(made, 1);
    StackExtensions::PushRange(stack, std::vector<int>{7, 8});
    EXPECT_EQ(stack.top(), 8);

    auto queue = CollectionExtensions::ToQueue(std::vector<int>{1, 2, 3});
    EXPECT_EQ(CollectionExtensions::PeekOrDefault(queue), 1);
    EXPECT_EQ(CollectionExtensions::DequeueOrDefault(queue), 1);
    // The queue is now 2, 3, 4. Taking two leaves just the 4, one fewer than the failing call
    // further down asks for.
    QueueExtensions::AddRange(queue, std::vector<int>{4});
    EXPECT_TRUE(QueueExtensions::DequeueIntoList(queue, 0).empty());
    EXPECT_EQ(QueueExtensions::DequeueIntoList(queue, 2), (std::vector<int>{2, 3}));
    EXPECT_EQ(queue.size(), 1u);
    try {
        QueueExtensions::DequeueIntoList(queue, 2);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Queue empty.");
    }
    // The 4 was removed before the queue ran dry, and it is not put back: a failed call loses what
    // it had already taken.
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(CollectionExtensions::DequeueOrDefault(queue, factory), 9);
}

// The outer index becomes the first dimension, so three rows of two give lengths 3 and 2, and (2,
// 1) is the last element of the last row.
TEST(UtilityCollection, JaggedAndRectangularArrays) {
    std::vector<std::vector<int>> jagged{{1, 2}, {3, 4}, {5, 6}};
    auto rect = CollectionExtensions::To2DArray(jagged);
    EXPECT_EQ(rect.GetLength(0), 3);
    EXPECT_EQ(rect.GetLength(1), 2);
    EXPECT_EQ(rect(2, 1), 6);
    EXPECT_EQ(CollectionExtensions::ToJaggedArray(rect), jagged);
    EXPECT_TRUE(CollectionExtensions::ToJaggedArray(Array2D<int>(0, 3)).empty());

    // A jagged array with no rows is refused with the same message as one with rows of unequal
    // length. The way back differs: zero rows simply give an empty result.
    for (const auto& bad : {std::vector<std::vector<int>>{{1, 2}, {3, 4, 5}}, std::vector<std::vector<int>>{}}) {
        try {
            CollectionExtensions::To2DArray(bad);
            ADD_FAILURE();
        } catch (const InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), "The given jagged array is not rectangular");
        }
    }
}

TEST(UtilityCollection, ReadOnlyViewChoiceAndClear) {
    std::vector<int> array{1, 2};
    auto view = CollectionExtensions::AsReadOnly(array);
    // Changed after the view was made and seen through it, so the view refers to the vector and
    // must not outlive it.
    array[0] = 5;
    EXPECT_EQ(view[0], 5);

    // A fixed seed makes the 20 picks the same in each run.
    platform::Random::InitState(1);
    for (int i = 0; i < 20; ++i) {
        int pick = CollectionExtensions::Choice(array);
        EXPECT_TRUE(pick == 5 || pick == 2);
    }
    EXPECT_THROW(CollectionExtensions::Choice(std::vector<int>{}), ArgumentOutOfRangeException);

    std::vector<int> seen;
    CollectionExtensions::Clear(array, [&](int x) { seen.push_back(x); });
    EXPECT_EQ(seen, (std::vector<int>{5, 2}));
    EXPECT_TRUE(array.empty());
    std::vector<int> kept{1, 2};
    // The callback sees the elements before they are removed, so one that throws leaves the vector
    // as it was.
    EXPECT_THROW(CollectionExtensions::Clear(kept, [](int) { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_EQ(kept.size(), 2u);
}

TEST(UtilityArray, EqualityHashAndCurveOrder) {
    EXPECT_TRUE(ArrayExtensions::ArrayEquals(std::vector<int>{}, std::vector<int>{}));
    EXPECT_FALSE(ArrayExtensions::ArrayEquals(std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ArrayExtensions::ArrayEquals(std::vector<int>{1, 2}, std::vector<int>{1, 2}));
    // An empty array hashes to 0, {5} to 314159 + 5, and a single null to 314159 alone, as a null
    // adds nothing.
    EXPECT_EQ(ArrayExtensions::GetArrayHashCode(std::vector<int>{}), 0);
    EXPECT_EQ(ArrayExtensions::GetArrayHashCode(std::vector<int>{5}), 314159 + 5);
    EXPECT_EQ(ArrayExtensions::GetArrayHashCode(std::vector<std::shared_ptr<int>>{nullptr}), 314159);

    // CurveOrder takes the even positions going forward, then the odd ones coming back: "abcdef"
    // gives a, c, e and then f, d, b. Neighbours in the input thus end up on opposite sides, with
    // the first elements at both ends.
    struct Case {
        std::string items, expected;
    } cases[] = {{"abcdef", "acefdb"}, {"abcde", "acedb"}, {"ab", "ab"}, {"a", "a"}, {"", ""}};
    for (auto& c : cases) {
        std::vector<char> items(c.items.begin(), c.items.end());
        auto ordered = Collect(ArrayExtensions::CurveOrder(items));
        EXPECT_EQ(std::string(ordered.begin(), ordered.end()), c.expected);
    }
}

TEST(UtilityArray, BestElementsAndIndexWalks) {
    std::vector<int> numbers{3, 1, 1};
    // The first of equal minimums wins, here index 1. An empty array gives 0 as well, so the
    // result alone does not prove that an element exists.
    EXPECT_EQ(ArrayExtensions::MinIndex(numbers), 1);
    EXPECT_EQ(ArrayExtensions::MinIndex(std::vector<int>{}), 0);
    std::vector<std::string> words{"five", "seven", "SEVEN"};
    // Both long words score 5, and the earlier one is returned; MinObj below treats ties the same
    // way.
    EXPECT_EQ(ArrayExtensions::MaxObj(words, [](const std::string& w) { return static_cast<double>(w.size()); }), "seven");
    EXPECT_EQ(ArrayExtensions::MinObj(std::vector<std::string>{"x", "y"}, [](const std::string&) { return 2.0f; }), "x");
    std::vector<int> indices;
    ArrayExtensions::ForEachIndex(std::vector<int>{7, 8}, [&](int, int i) { indices.push_back(i); });
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    EXPECT_EQ(ArrayUtil::SecondLast(std::vector<char>{'a', 'b', 'c'}), 'c');
    EXPECT_THROW(ArrayUtil::SecondLast(std::vector<char>{}), IndexOutOfRangeException);
    EXPECT_EQ(ArrayUtil::MakeNew<std::string>(2), (std::vector<std::string>{"", ""}));
    // A negative count is reported as an overflow, not as an argument out of range.
    EXPECT_THROW(ArrayUtil::MakeNew<int>(-1), OverflowException);
}

TEST(UtilityArray, RowsColumnsAndWalksOfTwoDimensionalArrays) {
    Array2D<int> grid(2, 3);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y) grid(x, y) = x * 10 + y;
    // The walk runs over y within each x. It holds no copy, so the 99 stored on the next line
    // takes the place of the original 12.
    auto all = ArrayExtensions::XYIter(grid);
    grid(1, 2) = 99;  // read while iterated
    EXPECT_EQ(Collect(all), (std::vector<int>{0, 1, 2, 10, 11, 99}));
    EXPECT_EQ(Collect(ArrayUtil::ValuesAtX(grid, 1)), (std::vector<int>{10, 11, 99}));
    EXPECT_EQ(Collect(ArrayUtil::ValuesAtY(grid, 1)), (std::vector<int>{1, 11}));
    auto outside = ArrayUtil::ValuesAtX(grid, 5);  // fails only when enumerated
    EXPECT_THROW(Collect(outside), IndexOutOfRangeException);
    // With a second dimension of 0 there is nothing to read, so even the bad index 4 causes no
    // failure.
    EXPECT_TRUE(Collect(ArrayUtil::ValuesAtX(Array2D<int>(1, 0), 4)).empty());

    // The array is not square, so a loop that used the wrong dimension's length would miss cells
    // or run out of range.
    Array2D<int> tall(4, 2);
    ArrayUtil::SetValuesAtY(tall, 1, 7);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(tall(x, 0), 0);
        EXPECT_EQ(tall(x, 1), 7);
    }
    // Fills the cells with x = 0 only; (1, 0) keeps its zero.
    ArrayUtil::SetValuesAtX(tall, 0, 3);
    EXPECT_EQ(tall(0, 0), 3);
    EXPECT_EQ(tall(1, 0), 0);
}
