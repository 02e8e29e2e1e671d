/*
 * Tests the functions that combine several sequences (zips and products) along with ranges and
 * repeats. Values alone are not enough here: counting inputs record how often each source was
 * opened, advanced and released, since re-reading or over-reading a source is part of the expected
 * behaviour. The advance count includes the final call that finds the end, so reading n items to
 * the end counts n + 1. Two-input and list forms are tested side by side because they differ in
 * release order and in when they read.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/IterTools.h"

using namespace foundation;
using foundation::testing::CallLog;
using foundation::testing::Collect;
using foundation::testing::Counting;

namespace {
using Row = std::vector<int>;
using Rows = std::vector<Row>;
// Each row is copied into a fresh temporary because elements of an initializer_list are const and
// do not outlast the call.
std::vector<Sequence<int>> Inputs(std::initializer_list<Row> rows) {
    std::vector<Sequence<int>> out;
    for (const auto& r : rows) out.push_back(ToSequence(Row(r)));
    return out;
}
} // namespace

TEST(UtilityIterTools, ZipAdvancesInputsOnlyAsFarAsItsRuleSays) {
    // The first input is asked before the second. With three items against two, the third step
    // takes 3 from the first and then finds the second at its end, so both counts are 3. With one
    // against two, the first ends at its second step and the second input is not asked again.
    struct Case {
        Row first, second;
        std::vector<Pair<int, int>> expected;
        int firstAdvanced, secondAdvanced;
    } cases[] = {
        {{1, 2, 3}, {10, 20}, {{1, 10}, {2, 20}}, 3, 3},
        {{1}, {10, 20}, {{1, 10}}, 2, 1},
        {{}, {10}, {}, 1, 0},
    };
    for (auto& c : cases) {
        Counting<int> a("a", c.first), b("b", c.second);
        auto zipped = IterTools::Zip(a.sequence, b.sequence);
        // Building the zip opens nothing; reading starts with Collect.
        EXPECT_EQ(a.Opened() + b.Opened(), 0);
        EXPECT_EQ(Collect(zipped), c.expected);
        EXPECT_EQ(a.Advanced(), c.firstAdvanced);
        EXPECT_EQ(b.Advanced(), c.secondAdvanced);
        EXPECT_EQ(a.Released(), 1);
        // Holds in the last case too, where the second input was never advanced.
        EXPECT_EQ(b.Released(), 1);
    }

    Counting<int> a("a", {1, 2, 3}), b("b", {10, 20});
    EXPECT_EQ(Collect(IterTools::Zip(std::vector<Sequence<int>>{a.sequence, b.sequence})), (Rows{{1, 10}, {2, 20}}));
    EXPECT_EQ(a.Advanced(), 3);
    EXPECT_EQ(b.Advanced(), 3);

    auto sums = IterTools::Zip(Row{1, 2}, Row{10, 20}, Row{100, 200, 300}, [](int x, int y, int z) { return x + y + z; });
    EXPECT_EQ(Collect(sums), (Row{111, 222}));
    EXPECT_EQ(Collect(IterTools::Zip(Row{1}, std::vector<std::string>{"a"}, Row{3})),
              (std::vector<Triple<int, std::string, int>>{{1, "a", 3}}));
}

TEST(UtilityIterTools, ReleaseOrderTwoInputsLastFirstListFormInListOrder) {
    auto log = std::make_shared<CallLog>();
    // Both inputs write to one log, which makes the order of their releases visible.
    Counting<int> a("a", {1, 2}, log), b("b", {1, 2}, log);
    for (auto p : IterTools::Zip(a.sequence, b.sequence)) {
        (void)p;
        // Leaving after one element drops a half-read enumerator, and that is what triggers the
        // releases.
        break;
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"release b", "release a"}));

    // Without this, the events of the first loop would still be in the log when the second is
    // compared.
    log->events.clear();
    for (auto r : IterTools::Zip(std::vector<Sequence<int>>{a.sequence, b.sequence})) {
        (void)r;
        break;
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"release a", "release b"}));
}

TEST(UtilityIterTools, EmptyListOfInputsYieldsNothingForEveryZip) {
    // With no inputs, none can ever report its end, so this case has to yield nothing instead of
    // running on with empty rows.
    EXPECT_TRUE(Collect(IterTools::Zip(std::vector<Sequence<int>>{})).empty());
    EXPECT_TRUE(Collect(IterTools::StrictZip(std::vector<Sequence<int>>{})).empty());
    EXPECT_TRUE(Collect(IterTools::ZipLongest(std::vector<Sequence<int>>{})).empty());
}

TEST(UtilityIterTools, StrictZipFailsOnlyWhenTheMismatchIsReached) {
    Counting<int> a("a", {1, 2}), b("b", {10, 20, 30});
    auto zipped = IterTools::StrictZip(a.sequence, b.sequence);
    auto e = zipped.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), (Pair<int, int>{2, 20}));
    try {
        // At the third step the first input is at its end while the second still delivers 30; only
        // now is the mismatch known.
        e.MoveNext();
        FAIL();
    } catch (const InvalidOperationException& ex) {
        EXPECT_STREQ(ex.what(), "The number of items is different");
    }
    EXPECT_EQ(a.Released(), 1);  // released before the error reaches the consumer
    EXPECT_EQ(b.Released(), 1);
    EXPECT_EQ(a.Advanced(), 3);
    EXPECT_EQ(b.Advanced(), 3);
    // After the error the enumerator counts as finished and does not throw a second time.
    EXPECT_FALSE(e.MoveNext());

    // A consumer that stops after the complete elements sees no error.
    int seen = 0;
    // The loop breaks after the second pair, so the failing third step is never taken.
    for (auto p : IterTools::StrictZip(Row{1, 2}, Row{10, 20, 30})) {
        (void)p;
        if (++seen == 2) break;
    }
    EXPECT_TRUE(Collect(IterTools::StrictZip(Row{}, Row{})).empty());
    EXPECT_THROW(Collect(IterTools::StrictZip(std::vector<Sequence<int>>{ToSequence(Row{1}), ToSequence(Row{})})),
                 InvalidOperationException);
    EXPECT_EQ(Collect(IterTools::StrictZip(Row{1}, Row{2}, Row{3})), (std::vector<Triple<int, int, int>>{{1, 2, 3}}));
}

TEST(UtilityIterTools, ZipLongestFillsGapsWithDefaults) {
    // Missing numbers become 0 and missing pointers become null, also when an input is empty from
    // the start.
    EXPECT_EQ(Collect(IterTools::ZipLongest(Row{1, 2, 3}, Row{10})),
              (std::vector<Pair<int, int>>{{1, 10}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Collect(IterTools::ZipLongest(Row{1, 2}, std::vector<std::shared_ptr<std::string>>{})),
              (std::vector<Pair<int, std::shared_ptr<std::string>>>{{1, nullptr}, {2, nullptr}}));
    EXPECT_EQ(Collect(IterTools::ZipLongest(Inputs({{1}, {}, {5, 6}}))), (Rows{{1, 0, 5}, {0, 0, 6}}));

    // An input that ran out is asked again at every step.
    Counting<int> shortOne("s", {1}), longOne("l", {1, 2, 3});
    // Three rows plus the step that finds both inputs at their end make four advances, for the
    // one-item input as well.
    Collect(IterTools::ZipLongest(shortOne.sequence, longOne.sequence));
    EXPECT_EQ(shortOne.Advanced(), 4);
    EXPECT_EQ(longOne.Advanced(), 4);
}

TEST(UtilityIterTools, ProductOfTwoOrThreeInputsReReadsTheInnerOnes) {
    Counting<int> a("a", {1, 2}), b("b", {10, 20, 30});
    EXPECT_EQ(Collect(IterTools::Product(a.sequence, b.sequence)),
              (std::vector<Pair<int, int>>{{1, 10}, {1, 20}, {1, 30}, {2, 10}, {2, 20}, {2, 30}}));
    // The inner input is opened once for each of the two outer items.
    EXPECT_EQ(b.Opened(), 2);

    Counting<int> emptyFirst("e", {}), second("s", {1});
    EXPECT_TRUE(Collect(IterTools::Product(emptyFirst.sequence, second.sequence)).empty());
    // Without an outer item there is no reason to open the inner input.
    EXPECT_EQ(second.Opened(), 0);

    EXPECT_EQ(Collect(IterTools::Product(Row{1, 2}, Row{3}, Row{4, 5}, [](int x, int y, int z) { return x * 100 + y * 10 + z; })),
              (Row{134, 135, 234, 235}));
}

TEST(UtilityIterTools, ProductOfAListOfInputs) {
    // No inputs at all give one empty row, as the product of nothing has a single way to choose.
    // One empty input among others gives no rows.
    struct Case {
        std::vector<Sequence<int>> inputs;
        Rows expected;
    } cases[] = {
        {Inputs({{1, 2}, {3}, {4, 5}}), {{1, 3, 4}, {1, 3, 5}, {2, 3, 4}, {2, 3, 5}}},
        {Inputs({}), {{}}},
        {Inputs({{1}, {}, {2}}), {}},
    };
    for (auto& c : cases) EXPECT_EQ(Collect(IterTools::Product(c.inputs)), c.expected);

    // Every input is read to its end before anything is yielded, also when one is empty.
    Counting<int> a("a", {1, 2}), empty("e", {}), c("c", {3});
    auto product = IterTools::Product(std::vector<Sequence<int>>{a.sequence, empty.sequence, c.sequence});
    EXPECT_TRUE(Collect(product).empty());
    // Two items plus the end make three advances, and one item plus the end makes two, although
    // the empty input already rules out a result.
    EXPECT_EQ(a.Advanced(), 3);
    EXPECT_EQ(c.Advanced(), 2);

    Counting<int> one("r", {1, 2});
    auto squared = IterTools::Product(one.sequence, 2);
    auto e = squared.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    // Repeating the input twice reads the source twice, and both reads happen before the first row
    // comes out.
    EXPECT_EQ(one.Opened(), 2);
    // Collect starts an enumeration of its own, so the step already taken by e does not cost it a
    // row.
    EXPECT_EQ(Collect(squared), (Rows{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(Collect(IterTools::Product(Row{1, 2}, 0)), (Rows{{}}));
    EXPECT_EQ(Collect(IterTools::Product(Row{1, 2}, -1)), (Rows{{}}));
}

TEST(UtilityIterTools, RangeAndRepeat) {
    // The stop value is left out, and a stop at or below the start gives an empty range instead of
    // counting down.
    struct Case {
        int start, stop;
        Row expected;
    } cases[] = {{0, 3, {0, 1, 2}}, {5, 5, {}}, {5, 2, {}}, {-2, 1, {-2, -1, 0}}};
    for (auto& c : cases) EXPECT_EQ(Collect(IterTools::Range(c.start, c.stop)), c.expected);
    EXPECT_EQ(Collect(IterTools::Range(3)), (Row{0, 1, 2}));

    int made = 0;
    auto items = IterTools::Repeat([&] { return ++made; }, 3);
    EXPECT_EQ(made, 0);
    auto e = items.GetEnumerator();
    e.MoveNext();
    EXPECT_EQ(made, 1);  // each item is made when it is requested
    // The earlier enumerator used up 1, and the new pass calls the function three more times on
    // the same counter.
    EXPECT_EQ(Collect(items), (Row{2, 3, 4}));
    EXPECT_EQ(made, 4);
    made = 0;
    Collect(IterTools::Repeat([&] { return ++made; }, 0));
    EXPECT_EQ(made, 0);

    int ran = 0;
    // A function without a result runs at once; there is no sequence to request items from, unlike
    // the form above.
    IterTools::Repeat([&] { ++ran; }, 3);
    EXPECT_EQ(ran, 3);
    IterTools::Repeat([&] { ++ran; }, -1);
    EXPECT_EQ(ran, 3);
}
