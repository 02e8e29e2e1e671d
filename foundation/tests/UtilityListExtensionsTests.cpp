/*
 * Tests helpers for lists, sets and dictionaries: guarded adds, searches with a default result,
 * lazy filters, cloning, scoring and in-place edits. A recurring rule is that an absent result
 * comes back as the type's default (0 or null) or as index -1, while null elements are either
 * skipped or raise an error depending on the helper. Ties go to the earliest element. Where a
 * helper edits its argument, the test checks the list afterwards, and for the median it checks
 * that the list is unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <typeindex>

#include "UtilityTestSupport.h"
#include "foundation/utility/ListExtensions.h"

using namespace foundation;
using foundation::testing::Collect;
using foundation::testing::Counting;

namespace {
// Clone is virtual so that copying through a base pointer keeps the real type; Circle overrides it
// because the base version would produce a plain Shape. The virtual functions also let typeid and
// dynamic casts see the actual class.
struct Shape {
    virtual ~Shape() = default;
    virtual std::shared_ptr<Shape> Clone() const { return std::make_shared<Shape>(*this); }
    int id = 0;
};
struct Circle : Shape {
    std::shared_ptr<Shape> Clone() const override { return std::make_shared<Circle>(*this); }
};
} // namespace

TEST(UtilityListExtensions, SetsAndDictionariesIgnoreAbsentKeys) {
    std::set<std::shared_ptr<int>> set;
    auto one = std::make_shared<int>(1);
    ListExtensions::AddNonNull(set, one);
    // An empty pointer would be a valid set element, so the helper itself has to drop it.
    ListExtensions::AddNonNull(set, std::shared_ptr<int>());
    EXPECT_EQ(set.size(), 1u);

    std::map<std::optional<std::string>, int> dict;
    ListExtensions::AddNonNullKey(dict, std::optional<std::string>("a"), 1);
    // An empty optional could also serve as a map key; the entry is skipped without an error.
    ListExtensions::AddNonNullKey(dict, std::optional<std::string>(), 2);
    EXPECT_EQ(dict.size(), 1u);
    try {
        // A repeated key is an error, not an overwrite, and the lookup below still finds the first
        // value, 1.
        ListExtensions::AddNonNullKey(dict, std::optional<std::string>("a"), 3);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
    }
    EXPECT_EQ(ListExtensions::GetOrDefault(dict, std::optional<std::string>("a")), 1);
    EXPECT_EQ(ListExtensions::GetOrDefault(dict, std::optional<std::string>("b")), 0);
    // Looking up the empty key gives the default, just like a key that isn't there.
    EXPECT_EQ(ListExtensions::GetOrDefault(dict, std::optional<std::string>()), 0);
}

TEST(UtilityListExtensions, PositionsAndSearches) {
    std::vector<int> list{4, 5, 6};
    // None of the elements is 0, so a 0 here can only be the default.
    for (int index : {-1, 3, 100}) EXPECT_EQ(ListExtensions::GetAtIndexOrDefault(list, index), 0) << index;
    EXPECT_EQ(ListExtensions::GetAtIndexOrDefault(list, 2), 6);
    EXPECT_EQ(ListExtensions::GetAtIndexOrDefault(std::vector<int>{}, 0), 0);

    std::vector<int> several{1, 3, 4, 3};
    // 3 sits at positions 1 and 3, and the first one counts.
    EXPECT_EQ(ListExtensions::IndexOf(several, [](int x) { return x == 3; }), 1);
    EXPECT_EQ(ListExtensions::FirstIndex(several, [](int x) { return x == 3; }), 1);
    // The condition accepts anything, so -1 can only come from the list being empty.
    EXPECT_EQ(ListExtensions::IndexOf(std::vector<int>{}, [](int) { return true; }), -1);
    EXPECT_EQ(ListExtensions::FirstIndex(several, [](int x) { return x == 9; }), -1);

    std::list<int> notACollectionOfKnownSize{1, 2, 3};
    EXPECT_EQ(ListExtensions::Count(ToSequence(notACollectionOfKnownSize)), 3);
    EXPECT_EQ(ListExtensions::Count(ToSequence(std::vector<int>{})), 0);
}

TEST(UtilityListExtensions, AllSame) {
    // The value is meaningful only with true. For {2, 2, 3} the result is (false, 0), so the 2
    // seen first is not passed on, and an empty list counts as not the same.
    struct Case {
        std::vector<int> items;
        Pair<bool, int> expected;
    } cases[] = {{{}, {false, 0}}, {{7}, {true, 7}}, {{2, 2, 3}, {false, 0}}, {{2, 2}, {true, 2}}};
    for (auto& c : cases) EXPECT_EQ(ListExtensions::AllSame(c.items), c.expected);
    EXPECT_EQ(ListExtensions::AllSame(ToSequence(std::vector<int>{5, 5})), (Pair<bool, int>{true, 5}));
}

TEST(UtilityListExtensions, LazyFilters) {
    std::vector<char> letters{'a', 'b', 'c', 'd', 'e'};
    // For n = 2 the positions 0, 2 and 4 are kept. The sign of n makes no difference, and 0 keeps
    // just the first element instead of failing on a division.
    struct Case {
        int n;
        std::vector<char> expected;
    } nth[] = {{2, {'a', 'c', 'e'}}, {0, {'a'}}, {-2, {'a', 'c', 'e'}}, {1, {'a', 'b', 'c', 'd', 'e'}}};
    for (auto& c : nth) EXPECT_EQ(Collect(ListExtensions::EveryNthElement(letters, c.n)), c.expected) << c.n;

    EXPECT_EQ(Collect(ListExtensions::EnsureMinLength(std::vector<int>{1, 2}, 4)), (std::vector<int>{1, 2, 0, 0}));
    // The length is a minimum only, so a longer list is not cut.
    EXPECT_EQ(Collect(ListExtensions::EnsureMinLength(std::vector<int>{1, 2}, 1)), (std::vector<int>{1, 2}));

    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    std::vector<std::shared_ptr<int>> withGaps{a, nullptr, b, nullptr};
    EXPECT_EQ(Collect(ListExtensions::NullIndices(withGaps)), (std::vector<int>{1, 3}));
    // An int can't be null, so zeros are not reported.
    EXPECT_TRUE(Collect(ListExtensions::NullIndices(std::vector<int>{0, 0})).empty());

    std::vector<std::shared_ptr<Shape>> shapes{std::make_shared<Shape>(), std::make_shared<Circle>(), nullptr};
    // The sequence is lazy: the null in third place causes no error until the walk reaches it.
    auto types = ListExtensions::Types(shapes);
    auto e = types.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), std::type_index(typeid(Shape)));
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), std::type_index(typeid(Circle)));
    EXPECT_THROW(e.MoveNext(), NullReferenceException);
}

TEST(UtilityListExtensions, CloneAndFirstOfType) {
    std::vector<std::shared_ptr<Shape>> shapes{std::make_shared<Shape>(), std::make_shared<Circle>()};
    shapes[0]->id = 5;
    auto copies = ListExtensions::Clone(shapes);
    ASSERT_EQ(copies.size(), 2u);
    // The copy is a different object that carries the same id.
    EXPECT_NE(copies[0], shapes[0]);
    EXPECT_EQ(copies[0]->id, 5);
    EXPECT_NE(std::dynamic_pointer_cast<Circle>(copies[1]), nullptr);
    shapes.push_back(nullptr);
    EXPECT_THROW(ListExtensions::Clone(shapes), NullReferenceException);

    std::vector<std::shared_ptr<Shape>> mixed{nullptr, std::make_shared<Shape>(), std::make_shared<Circle>()};
    // The null and the plain Shape are passed over, and the original pointer is returned, not a
    // copy.
    EXPECT_EQ(ListExtensions::FirstOfTypeOrDefault<Circle>(mixed), mixed[2]);
    EXPECT_EQ(ListExtensions::FirstOfTypeOrDefault<Circle>(std::vector<std::shared_ptr<Shape>>{mixed[1]}), nullptr);
}

TEST(UtilityListExtensions, GetOrAddCreatesOnlyForAbsentMatches) {
    std::vector<std::shared_ptr<std::string>> refs;
    // The condition tests the pointer before reading through it, so it also copes with null
    // entries.
    auto made = ListExtensions::GetOrAdd(refs, [](const auto& s) { return s && *s == "x"; },
                                         [] { return std::make_shared<std::string>("x"); });
    EXPECT_EQ(refs.size(), 1u);
    // No factory is given because a match exists; the same object must come back and the list must
    // not grow.
    EXPECT_EQ(ListExtensions::GetOrAdd(refs, [](const auto& s) { return s && *s == "x"; }), made);
    EXPECT_EQ(refs.size(), 1u);

    std::vector<int> numbers;
    // For plain ints a failed search gives the default 0, and the factory's 3 is neither returned
    // nor stored.
    EXPECT_EQ(ListExtensions::GetOrAdd(numbers, [](int x) { return x == 3; }, [] { return 3; }), 0);
    EXPECT_TRUE(numbers.empty());
}

TEST(UtilityListExtensions, ScoresAndMinimums) {
    auto a = std::make_shared<int>(2), b = std::make_shared<int>(1), c = std::make_shared<int>(1);
    std::vector<std::shared_ptr<int>> refs{a, b, c};
    // b and c both score 1, and the earlier one wins. They are separate objects, so the pointer
    // comparison tells them apart.
    EXPECT_EQ(ListExtensions::MinObj(refs, [](const auto& p) { return static_cast<float>(*p); }), b);
    EXPECT_EQ(ListExtensions::MaxObj(refs, [](const auto& p) { return static_cast<double>(*p); }), a);
    // A comparison with NaN is false, so no element ever beats the starting score and the default
    // 0 is returned.
    EXPECT_EQ(ListExtensions::MaxObj(std::vector<int>{4, 5},
                                     [](int) { return std::numeric_limits<float>::quiet_NaN(); }),
              0);
    EXPECT_EQ(ListExtensions::MinObj(std::vector<int>{}, [](int x) { return static_cast<float>(x); }), 0);

    std::vector<int> numbers{3, 1, 1};
    EXPECT_EQ(ListExtensions::MinIndex(numbers), 1);
    EXPECT_EQ(ListExtensions::MinIndex(numbers, [](int x, int y) { return x - y; }), 1);
    EXPECT_EQ(ListExtensions::MinIndex(std::vector<int>{}, [](int x, int y) { return x - y; }), -1);

    // The flag says that the input is already in order. With an even count the upper middle is
    // taken: for four items, position 4 / 2 = 2 holds 3. Unsorted {5, 1, 4} is ordered as 1, 4, 5
    // and gives 4.
    struct Case {
        std::vector<int> items;
        bool sorted;
        int expected;
    } medians[] = {{{5, 1, 4}, false, 4}, {{1, 2, 3, 4}, true, 3}, {{4, 3, 2, 1}, false, 3}, {{}, false, 0}, {{9}, true, 9}};
    for (auto& m : medians) {
        // Kept to show that finding the median of an unsorted list does not reorder the caller's
        // data.
        auto copy = m.items;
        EXPECT_EQ(ListExtensions::Median(m.items, m.sorted), m.expected);
        EXPECT_EQ(m.items, copy);
    }
}

TEST(UtilityListExtensions, ListEdits) {
    std::vector<int> list{1, 2};
    EXPECT_TRUE(ListExtensions::AddOnce(list, 3));
    EXPECT_FALSE(ListExtensions::AddOnce(list, 3));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));

    std::vector<int> repl{1, 5, 5};
    // Only the first 5 is replaced and the second stays. When nothing matches, as in the next
    // call, the new item goes to the end.
    ListExtensions::AddOrReplace(repl, 9, [](int x) { return x == 5; });
    EXPECT_EQ(repl, (std::vector<int>{1, 9, 5}));
    ListExtensions::AddOrReplace(repl, 7, [](int x) { return x == 0; });
    EXPECT_EQ(repl, (std::vector<int>{1, 9, 5, 7}));
    // The first element above 4 is the 9 in second place; the later 5 and 7 also match but remain.
    EXPECT_TRUE(ListExtensions::RemoveFirst(repl, [](int x) { return x > 4; }));
    EXPECT_EQ(repl, (std::vector<int>{1, 5, 7}));
    EXPECT_FALSE(ListExtensions::RemoveFirst(repl, [](int x) { return x > 10; }));

    std::vector<std::string> seen;
    ListExtensions::ForEachIndex(std::vector<std::string>{"a", "b"},
                                 [&](const std::string& s, int i) { seen.push_back(s + std::to_string(i)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a0", "b1"}));

    Counting<int> left("l", {1, 2, 3}), right("r", {10, 20});
    int calls = 0;
    ListExtensions::ZipApply(left.sequence, right.sequence, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 2);
    // The left input is asked first, so its 3 is read and dropped before the right one turns out
    // to be at its end.
    EXPECT_EQ(left.Advanced(), 3);
    EXPECT_EQ(right.Released(), 1);

    auto split = ListExtensions::SplitOnPredicate(std::vector<int>{}, [](int) { return true; });
    EXPECT_TRUE(split.Item1.empty() && split.Item2.empty());

    std::mt19937 generator(5);
    // Checks only that picks lie within the list, not which ones come up, so it does not depend on
    // how the generator's output is mapped to a position.
    for (int i = 0; i < 20; ++i) {
        int pick = ListExtensions::Random(std::vector<int>{1, 2, 3}, generator);
        EXPECT_TRUE(pick >= 1 && pick <= 3);
    }
    EXPECT_THROW(ListExtensions::Random(std::vector<int>{}, generator), ArgumentOutOfRangeException);
}
