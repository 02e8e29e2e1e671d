/*
 * Tests the sequence helpers: walking with an action, random picks, numbering, conversion,
 * repetition and splitting. Many results are lazy, so the tests collect them twice, step them by
 * hand or change the source in between to pin down when work happens. Random tests seed the shared
 * platform generator first wherever the outcome depends on particular draws, and any extra draw
 * between seeding and the call under test would change the result. Counting inputs report how
 * often a source was opened and released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/EnumerableExtension.h"
#include "platform/core/Random.h"

using namespace foundation;
using foundation::testing::Collect;
using foundation::testing::Counting;

namespace {
// Takes its argument by value, so the caller's vector keeps its drawn order and can still be
// compared with another draw.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

TEST(UtilityEnumerable, ForEachStopsAtAFailingActionAndReleasesTheSource) {
    Counting<int> input("in", {1, 2, 3, 4});
    std::vector<int> handled;
    EXPECT_THROW(EnumerableExtension::ForEach(input.sequence,
                                              [&](int x) {
                                                  // The throw comes before the push, so 3 is never
                                                  // recorded and 4 is never reached.
                                                  if (x == 3) throw std::runtime_error("third");
                                                  handled.push_back(x);
                                              }),
                 std::runtime_error);
    EXPECT_EQ(handled, (std::vector<int>{1, 2}));
    // The source must be released once even though the walk ended with an exception.
    EXPECT_EQ(input.Released(), 1);

    int calls = 0;
    EnumerableExtension::ForEach(std::vector<int>{}, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(UtilityEnumerable, SafeForEachVisitsEveryElementPresentAtTheCall) {
    std::vector<int> list{1, 2, 3, 4};
    std::vector<int> visited;
    EnumerableExtension::SafeForEach(list, [&](int x) {
        visited.push_back(x);
        // Erasing from the list under a plain range loop would invalidate its iterators. The walk
        // must therefore run over the elements as they stood at the call, which is why all four
        // are visited while the list shrinks to nothing.
        list.erase(std::find(list.begin(), list.end(), x));
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(list.empty());
}

TEST(UtilityEnumerable, ShuffleAndSampleArePermutationsDrawnAfreshEachPass) {
    platform::Random::InitState(7);
    std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto shuffled = EnumerableExtension::Shuffle(ten);
    // Both passes read the same lazy sequence, and each one draws a new order.
    auto first = Collect(shuffled), second = Collect(shuffled);
    EXPECT_EQ(Sorted(first), ten);
    EXPECT_EQ(Sorted(second), ten);
    // Two random orders could coincide by chance; the fixed seed makes this outcome repeatable.
    // Changing the seed, or adding a draw before this point, calls for checking it again.
    EXPECT_NE(first, second);
    EXPECT_EQ(Collect(EnumerableExtension::Shuffle(std::vector<int>{5})), (std::vector<int>{5}));

    struct Case {
        int count;
        size_t expected;
    } cases[] = {{0, 0}, {-1, 0}, {3, 3}, {10, 10}, {25, 10}};
    // A negative count gives an empty sample, and 25 is capped at the ten elements there are.
    for (auto c : cases) {
        auto sample = Collect(EnumerableExtension::Sample(ten, c.count));
        EXPECT_EQ(sample.size(), c.expected) << c.count;
        std::sort(sample.begin(), sample.end());
        // After sorting, equal values would be neighbours, so finding no such pair shows that no
        // element was drawn twice.
        EXPECT_EQ(std::adjacent_find(sample.begin(), sample.end()), sample.end()) << c.count;
    }
}

TEST(UtilityEnumerable, ChoiceOfAnEmptySequenceFails) {
    // EXPECT_THROW checks only the type; the explicit catch lets the message be checked too.
    try {
        EnumerableExtension::Choice(std::vector<int>{});
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
    EXPECT_EQ(EnumerableExtension::Choice(std::vector<std::string>{"only"}), "only");
}

TEST(UtilityEnumerable, WeightedChoiceWithIntegerWeightsPicksByCumulativeSum) {
    std::vector<char> items{'a', 'b', 'c'};
    // Over many draws, the weight-0 element never comes up and the others match their weights.
    platform::Random::InitState(11);
    int counts[3] = {};
    // The weights add up to 4, so 'a' should get 1/4 of the draws and 'c' 3/4. Subtracting 'a'
    // turns the picked letter into an index from 0 to 2.
    for (int i = 0; i < 4000; ++i) ++counts[EnumerableExtension::Choice(items, std::vector<int>{1, 0, 3}) - 'a'];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);

    // Three elements with two weights: a pick inside the second weight raises no length error.
    for (int i = 0; i < 200; ++i) {
        // The total is 10 and both halves belong to the first two items, so 'c' has no share and
        // can't come up.
        char pick = EnumerableExtension::Choice(items, std::vector<int>{5, 5});
        EXPECT_TRUE(pick == 'a' || pick == 'b');
    }
}

TEST(UtilityEnumerable, WeightedChoiceFailures) {
    struct Case {
        std::vector<char> items;
        std::vector<int> weights;
        const char* message;
    } cases[] = {
        {{'a', 'b'}, {0, 0}, "Sequence contains no matching element"},
        {{}, {}, "Sequence contains no matching element"},
        {{'a'}, {1, 1}, "The number of items is different"},  // r is 0 or 1; only r = 1 fails, so force it below
    };
    for (auto& c : cases) {
        // Only the third case has one item, and only its result depends on the draw: with weights
        // 1 and 1, a draw of 0 picks 'a', while 1 falls in the second weight, which has no item.
        if (c.items.size() == 1) {
            // Find a seed whose first draw in [0, 2) is 1.
            uint64_t seed = 0;
            for (;; ++seed) {
                platform::Random::InitState(seed);
                if (platform::Random::Range(0, 2) == 1) break;
            }
            // The probe above used up the draw it was looking for. Seeding again makes Choice
            // receive that same 1 as its first draw.
            platform::Random::InitState(seed);
        }
        try {
            EnumerableExtension::Choice(c.items, c.weights);
            ADD_FAILURE() << c.message;
        } catch (const InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // INT32_MAX + 1 does not fit in an int, and the sum must raise an error instead of wrapping to
    // a negative total.
    EXPECT_THROW(EnumerableExtension::Choice(std::vector<int>{1, 2}, std::vector<int>{INT32_MAX, 1}),
                 OverflowException);
}

TEST(UtilityEnumerable, WeightedChoiceWithFloatWeightsNeverFallsOffTheEnd) {
    // With this seed, the draw after 6580 others is the upper end of the engine's closed range.
    auto atUpperEndDraw = [] {
        platform::Random::InitState(1031);
        for (int i = 0; i < 6580; ++i) platform::Random::NextU64();
    };
    atUpperEndDraw();
    // An ASSERT, because the check below would prove nothing if the generator did not yield
    // exactly 1.0 here.
    ASSERT_EQ(platform::Random::Range(0.0f, 1.0f), 1.0f);
    // Weights (1, 0): a draw equal to the total would pick nothing; the first element is picked.
    atUpperEndDraw();
    EXPECT_EQ(EnumerableExtension::Choice(std::vector<char>{'x', 'y'}, std::vector<float>{1.0f, 0.0f}), 'x');
    // Weights read once from a sequence that is not a collection.
    std::list<float> weights{0.0f, 2.0f};
    // The first weight is 0, so 'x' has an empty share and 'y' takes the whole range up to 2.
    EXPECT_EQ(EnumerableExtension::Choice(std::vector<char>{'x', 'y'}, ToSequence(weights)), 'y');
    // A total of 0 leaves nothing to pick, so the call fails even though an item exists.
    EXPECT_THROW(EnumerableExtension::Choice(std::vector<char>{'x'}, std::vector<float>{0.0f}),
                 InvalidOperationException);
}

TEST(UtilityEnumerable, EnumerateCountsOnAcrossPasses) {
    // The counter belongs to the returned sequence, not to a single pass: the first pass uses 10
    // and 11, and the second goes on with 12 and 13.
    auto numbered = EnumerableExtension::Enumerate(std::vector<char>{'a', 'b'}, 10);
    EXPECT_EQ(Collect(numbered), (std::vector<Pair<int, char>>{{10, 'a'}, {11, 'b'}}));
    EXPECT_EQ(Collect(numbered), (std::vector<Pair<int, char>>{{12, 'a'}, {13, 'b'}}));
    EXPECT_EQ(Collect(EnumerableExtension::Enumerate(std::vector<char>{'z'})), (std::vector<Pair<int, char>>{{0, 'z'}}));
}

TEST(UtilityEnumerable, ItemsAndTuplesAsSequences) {
    EXPECT_EQ(Collect(EnumerableExtension::ToEnumerable(std::string("one"))), (std::vector<std::string>{"one"}));

    auto tuple = std::make_tuple(1, std::string("two"), 3.0);
    auto untyped = Collect(EnumerableExtension::ToEnumerable(tuple));
    // The indexing below needs three elements, so a wrong size has to stop the test here.
    ASSERT_EQ(untyped.size(), 3u);
    // any_cast demands the exact stored type, so these lines also check that int, string and
    // double were kept without conversion.
    EXPECT_EQ(std::any_cast<int>(untyped[0]), 1);
    EXPECT_EQ(std::any_cast<std::string>(untyped[1]), "two");
    EXPECT_EQ(std::any_cast<double>(untyped[2]), 3.0);

    EXPECT_EQ(Collect(EnumerableExtension::ToEnumerable<int>(std::make_tuple(4, 5, 6))), (std::vector<int>{4, 5, 6}));
    // The mismatch fails only when reached: the first item comes through.
    auto typed = EnumerableExtension::ToEnumerable<int>(tuple);
    auto e = typed.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
    // The second item is a string, which can't be delivered as an int.
    EXPECT_THROW(e.MoveNext(), InvalidCastException);
}

TEST(UtilityEnumerable, RepeatCycleSplitAndTakeLast) {
    struct RepeatCase {
        int count;
        std::vector<int> expected;
    } repeats[] = {{3, {7, 7, 7}}, {0, {}}, {-1, {}}};
    for (auto& c : repeats) EXPECT_EQ(Collect(EnumerableExtension::Repeat(7, c.count)), c.expected) << c.count;

    Counting<int> input("in", {1, 2});
    std::vector<int> cycled;
    // The cycle has no end of its own, so the loop must break. Seven values need more than three
    // rounds over two items, yet the source is opened once, so later rounds replay remembered
    // items.
    for (int x : EnumerableExtension::Cycle(input.sequence)) {
        cycled.push_back(x);
        if (cycled.size() == 7) break;
    }
    EXPECT_EQ(cycled, (std::vector<int>{1, 2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(input.Opened(), 1);  // the source is read once per pass
    // An empty source has to end the cycle; going round again would never yield anything and never
    // stop.
    EXPECT_TRUE(Collect(EnumerableExtension::Cycle(std::vector<int>{})).empty());

    // Item1 takes the matches and Item2 the rest, both in source order.
    auto split = EnumerableExtension::Split(std::vector<int>{1, 2, 3, 4, 5}, [](int x) { return x % 2 == 0; });
    EXPECT_EQ(split.Item1, (std::vector<int>{2, 4}));
    EXPECT_EQ(split.Item2, (std::vector<int>{1, 3, 5}));
    auto none = EnumerableExtension::Split(std::vector<int>{1, 2}, [](int) { return false; });
    EXPECT_TRUE(none.Item1.empty());
    EXPECT_EQ(none.Item2, (std::vector<int>{1, 2}));

    struct TakeCase {
        int count;
        std::vector<int> expected;
    } takes[] = {{2, {3, 4}}, {10, {1, 2, 3, 4}}, {0, {}}, {-1, {}}};
    // Each case runs on a vector and on the same values wrapped as a sequence, and both forms must
    // agree. A count above the length returns everything, and zero or less returns nothing.
    for (auto& c : takes) {
        EXPECT_EQ(Collect(EnumerableExtension::TakeLast(std::vector<int>{1, 2, 3, 4}, c.count)), c.expected) << c.count;
        EXPECT_EQ(Collect(EnumerableExtension::TakeLast(ToSequence(std::vector<int>{1, 2, 3, 4}), c.count)), c.expected)
            << c.count;
    }
    // The number skipped is fixed at the call.
    std::vector<int> growing{1, 2, 3, 4};
    auto last2 = EnumerableExtension::TakeLast(growing, 2);
    // With four elements at the call, 4 - 2 = 2 are to be skipped. The vector itself is read only
    // when collected, so the added 5 shows up and three elements come out. The vector must
    // therefore outlive the result.
    growing.push_back(5);
    EXPECT_EQ(Collect(last2), (std::vector<int>{3, 4, 5}));
}

TEST(UtilityEnumerable, ToReadOnlyCollectionIsASnapshot) {
    std::vector<int> source{1, 2};
    auto view = EnumerableExtension::ToReadOnlyCollection(source);
    // Growing the source afterwards must not show in the view, so its count stays 2 and index 2 is
    // out of range.
    source.push_back(3);
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view[1], 2);
    EXPECT_THROW(view[2], ArgumentOutOfRangeException);
}
