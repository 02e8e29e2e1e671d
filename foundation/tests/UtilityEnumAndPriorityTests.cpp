/*
 * Tests enum helpers and a priority queue. The enums sit in their own namespace beside the free
 * functions that attach an exclusion rule or flag behaviour to them, and the tests check how those
 * choices change walks and text. The queue tests share no state: each fills its own queue and
 * checks the order in which items leave, including ties, a reversed comparer and an emptied queue.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilityTestSupport.h"
#include "foundation/utility/EnumExclusion.h"
#include "foundation/utility/PriorityQueue.h"

using namespace foundation;
using foundation::testing::Collect;

namespace utility_test_enums {
// None is 7 rather than 0, so an exclusion can't rest on the default value. The rule names members
// by text, and its "left" differs from Left only in case, so Left must still come through.
enum class Slot { None = 7, Left = 1, Right = 2, Count = 3 };
BOOST_DESCRIBE_ENUM(Slot, None, Left, Right, Count)
inline EnumEnumerableExcludeAttribute EnumEnumerableExclude(Slot) { return {"None", "Count", "left"}; }

enum class Plain { A, B };
BOOST_DESCRIBE_ENUM(Plain, A, B)

enum class Access { Read = 1, Write = 2, Both = 3, Exec = 4 };
// Both equals Read | Write (1 | 2 = 3), so a flag value can match a combined member before its
// single bits.
BOOST_DESCRIBE_ENUM(Access, Read, Write, Both, Exec)
constexpr bool EnumIsFlags(Access) { return true; }
} // namespace utility_test_enums

using utility_test_enums::Access;
using utility_test_enums::Plain;
using utility_test_enums::Slot;

TEST(UtilityEnumExclusion, WalksSkipExactlyTheExcludedMembers) {
    std::vector<Slot> all{Slot::None, Slot::Left, Slot::Right, Slot::Count, Slot::None};
    EXPECT_EQ(Collect(EnumEnumerableExtensions::WithoutExclusions(all)), (std::vector<Slot>{Slot::Left, Slot::Right}));
    std::vector<Slot> visited;
    EnumEnumerableExtensions::ForEachWithoutExclusions(all, [&](Slot s) { visited.push_back(s); });
    EXPECT_EQ(visited, (std::vector<Slot>{Slot::Left, Slot::Right}));

    std::vector<Plain> plain{Plain::A, Plain::B};
    // Plain has no exclusion rule, so the walk returns the input unchanged.
    EXPECT_EQ(Collect(EnumEnumerableExtensions::WithoutExclusions(plain)), plain);
    int calls = 0;
    EnumEnumerableExtensions::ForEachWithoutExclusions(std::vector<Slot>{}, [&](Slot) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(UtilityEnumExclusion, TextFormsOfValues) {
    // Slot is not a flags enum, so 42 prints as a number. For Access, 5 is 1 + 4 and gives two
    // names, 7 is taken as 3 + 4, so Read and Write are not listed apart, and 8 matches no member
    // and stays a number.
    struct Case {
        std::string text, expected;
    } cases[] = {
        {EnumText(Slot::Left), "Left"},
        {EnumText(static_cast<Slot>(42)), "42"},
        {EnumText(static_cast<Access>(5)), "Read, Exec"},
        {EnumText(static_cast<Access>(3)), "Both"},
        {EnumText(static_cast<Access>(7)), "Both, Exec"},
        {EnumText(static_cast<Access>(8)), "8"},
    };
    for (auto& c : cases) EXPECT_EQ(c.text, c.expected);
    // The repeated text is stored once. It is matched whole against the text of value 5, not split
    // at the comma, so Read alone is not excluded.
    EnumEnumerableExcludeAttribute rule{"Read, Exec", "Read, Exec"};
    EXPECT_EQ(rule.exclusions.size(), 1u);
    EXPECT_TRUE(rule.IsExcluded(static_cast<Access>(5)));
    EXPECT_FALSE(rule.IsExcluded(Access::Read));
}

TEST(UtilityPriorityQueue, HighestFirstAndEqualPrioritiesFirstInFirstOut) {
    PriorityQueue<std::string, int> queue;
    queue.Enqueue("A", 5);
    queue.Enqueue("B", 5);
    queue.Enqueue("C", 7);
    queue.Enqueue("D", 1);
    queue.Enqueue("B", 5);
    EXPECT_EQ(queue.Count(), 5);
    // Peek must leave the item in place, hence the same count of 5 after it.
    EXPECT_EQ(queue.Peek(), "C");
    EXPECT_EQ(queue.Count(), 5);
    std::vector<std::string> out;
    while (queue.Count() > 0) out.push_back(queue.Dequeue());
    EXPECT_EQ(out, (std::vector<std::string>{"C", "A", "B", "B", "D"}));
    EXPECT_THROW(queue.Dequeue(), ArgumentOutOfRangeException);
    EXPECT_THROW(queue.Peek(), ArgumentOutOfRangeException);
    // The two failed calls on the empty queue must leave it usable.
    queue.Enqueue("E", 0);
    EXPECT_EQ(queue.Dequeue(), "E");
}

TEST(UtilityPriorityQueue, ReversedComparerTakesLowestFirstStillFifo) {
    // For 9 and 1 this gives 1 - 9 = -8, which ranks 9 below 1. Ties still leave in order of
    // arrival.
    PriorityQueue<std::string, int> queue([](const int& a, const int& b) { return b - a; });
    queue.Enqueue("high", 9);
    queue.Enqueue("low1", 1);
    queue.Enqueue("low2", 1);
    EXPECT_EQ(queue.Dequeue(), "low1");
    EXPECT_EQ(queue.Dequeue(), "low2");
    EXPECT_EQ(queue.Dequeue(), "high");

    PriorityQueue<int, std::shared_ptr<int>> byReference;
    // The null priority is rejected before anything is stored, so the count stays 0.
    EXPECT_THROW(byReference.Enqueue(1, nullptr), ArgumentNullException);
    EXPECT_EQ(byReference.Count(), 0);
    byReference.Enqueue(1, std::make_shared<int>(3));
    byReference.Enqueue(2, std::make_shared<int>(4));
    EXPECT_EQ(byReference.Dequeue(), 2);
}
