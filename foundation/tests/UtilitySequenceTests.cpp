/*
 * Checks the life cycle that lazy sequences share: nothing is opened before iteration, and
 * whatever was opened is released however the iteration ends. It also fixes how an enumerator
 * behaves past its end, on Reset, and when the sequence has no source.
 */
#include <gtest/gtest.h>

#include "UtilityTestSupport.h"
#include "foundation/utility/ArrayExtensions.h"
#include "foundation/utility/CollectionExtensions.h"
#include "foundation/utility/EnumExclusion.h"
#include "foundation/utility/EnumerableExtension.h"
#include "foundation/utility/IterTools.h"
#include "foundation/utility/ListExtension.h"
#include "foundation/utility/ListExtensions.h"
#include "foundation/utility/ListUtil.h"
#include "foundation/utility/PriorityQueue.h"
#include "foundation/utility/SetExtensions.h"
#include "foundation/utility/TupleExtensions.h"

using namespace foundation;
using foundation::testing::Collect;
using foundation::testing::Counting;

TEST(UtilitySequence, IterationReleasesItsEnumeratorWhenEndedAbandonedOrFailed) {
    Counting<int> input("in", {1, 2, 3});
    // Zip gets the same input on both sides, so every pass opens two enumerators. The counters are
    // never reset and therefore climb 2, 4, 6 through the test.
    auto doubled = TupleExtensions::Select(IterTools::Zip(input.sequence, input.sequence),
                                           [](int a, int b) { return a + b; });
    EXPECT_EQ(input.Opened(), 0);
    EXPECT_EQ(Collect(doubled), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(input.Opened(), 2);
    EXPECT_EQ(input.Released(), 2);

    // Leaving the loop after one element abandons both enumerators halfway, and they must still be
    // released.
    for (int x : doubled) {
        (void)x;
        break;
    }
    EXPECT_EQ(input.Opened(), 4);
    EXPECT_EQ(input.Released(), 4);

    // Throws on the second element, when both inputs are open and partly read.
    auto failing = TupleExtensions::Select(IterTools::Zip(input.sequence, input.sequence), [](int a, int) {
        if (a == 2) throw std::runtime_error("boom");
        return a;
    });
    EXPECT_THROW(Collect(failing), std::runtime_error);
    EXPECT_EQ(input.Opened(), 6);
    EXPECT_EQ(input.Released(), 6);
}

TEST(UtilitySequence, ResetIsNotSupportedAndEndedIterationStaysEnded) {
    auto seq = IterTools::Range(2);
    auto e = seq.GetEnumerator();
    EXPECT_THROW(e.Reset(), NotSupportedException);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());

    std::vector<int> source{1, 2};
    // The sequence refers to the vector instead of copying it, so the vector must outlive it.
    auto lazy = ToSequence(source);
    source.push_back(3);  // an lvalue is read when iterated, not when wrapped
    EXPECT_EQ(Collect(lazy), (std::vector<int>{1, 2, 3}));
    // A default-constructed sequence can exist; it fails only when an enumerator is requested.
    EXPECT_THROW(Sequence<int>().GetEnumerator(), NullReferenceException);
}
