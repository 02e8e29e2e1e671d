/*
 * Checks a map that enumerates in insertion order while finding keys through an index. The tests
 * compare it with hand-written sequences and with a plain vector model, and they follow the
 * addresses of values to show that entries are not relocated by growth, moves or splicing. They
 * also cover the states after a failed construction, a move and a clear, in which the map must
 * remain usable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/collections/OrderedMap.h"

using foundation::OrderedMap;

TEST(OrderedMap, EnumeratesInFirstInsertionOrder) {
    OrderedMap<std::string, int> m;
    m["b"] = 1;
    m.try_emplace("a", 2);
    m.insert_or_assign("b", 3);  // keeps its place
    m["c"] = 4;
    m.erase("a");
    m["a"] = 5;  // re-added: moves to the end
    std::vector<std::pair<std::string, int>> seen(m.begin(), m.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 3}, {"c", 4}, {"a", 5}}));
    // A present key makes try_emplace report false and keep the stored value, so 9 is dropped and
    // 3 remains.
    EXPECT_FALSE(m.try_emplace("b", 9).second);
    EXPECT_EQ(m.at("b"), 3);
    EXPECT_THROW(m.at("z"), std::out_of_range);
    auto copy = m;
    EXPECT_EQ(copy, m);
    // The copy owns its entries; writing to it must not show through in the source.
    copy["b"] = 0;
    EXPECT_EQ(m.at("b"), 3);
}

namespace {

// A reference of what the map must hold: entries in order, found by a linear search.
struct Model {
    // Holds a key at most once, because the test appends only after Find has come back with the
    // end.
    std::vector<std::pair<int, int>> entries;
    std::vector<std::pair<int, int>>::iterator Find(int key) {
        return std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == key; });
    }
};

} // namespace

TEST(OrderedMap, AgreesWithAReferenceThroughManyAddsErasesAndGrowth) {
    // Keys that are multiples of large powers of two share their low bits, which must not crowd
    // the index; small key ranges make erases and re-adds of the same keys frequent.
    struct Case {
        int keyRange;
        int keyStep;
    };
    for (Case c : {Case{50, 1}, Case{5000, 1}, Case{3000, 1 << 16}, Case{400, 1024}}) {
        // The key ranges differ from case to case, so the range alone tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.keyRange);
        OrderedMap<int, int> m;
        Model model;
        uint32_t seed = 12345;
        // Unsigned arithmetic wraps modulo 2 to the 32nd, so the sequence is well defined, and the
        // fixed seed repeats it in every run and every case.
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int step = 0; step < 20000; ++step) {
            // The step spreads the keys out: 7 becomes 458752 with a step of 1 << 16. The largest
            // key, 2999 * 65536, still fits in an int.
            int key = int(next() % uint32_t(c.keyRange)) * c.keyStep;
            switch (next() % 4) {
            case 0:
            case 1: {
                // The step number is the stored value, which shows which add created an entry. If
                // a key enters at step 10 and is offered again at step 30, both map and model must
                // still hold 10.
                bool added = m.try_emplace(key, step).second;
                bool expected = model.Find(key) == model.entries.end();
                ASSERT_EQ(added, expected);
                if (expected) model.entries.emplace_back(key, step);
                break;
            }
            case 2: {
                auto it = model.Find(key);
                ASSERT_EQ(m.erase(key), it == model.entries.end() ? 0u : 1u);
                if (it != model.entries.end()) model.entries.erase(it);
                break;
            }
            case 3: {
                auto it = model.Find(key);
                ASSERT_EQ(m.contains(key), it != model.entries.end());
                if (it != model.entries.end()) {
                    // Asked only for a key known to be present, since at throws for a missing one.
                    ASSERT_EQ(m.at(key), it->second);
                }
                break;
            }
            }
        }
        ASSERT_EQ(m.size(), model.entries.size());
        std::vector<std::pair<int, int>> seen(m.begin(), m.end());
        EXPECT_EQ(seen, model.entries);
        // Erasing through iterators while walking, back to front.
        for (auto it = m.end(); it != m.begin();) {
            // Decrementing comes first because end() holds no entry, and an empty map never enters
            // the loop.
            --it;
            if (it->first % 2) it = m.erase(it);
        }
        std::erase_if(model.entries, [](auto& e) { return e.first % 2 != 0; });
        EXPECT_EQ((std::vector<std::pair<int, int>>(m.begin(), m.end())), model.entries);
    }
}

TEST(OrderedMap, EntriesStayInPlaceThroughGrowthMovesAndClears) {
    OrderedMap<std::string, std::string> m;
    // Indexing a missing key creates an empty value; its address is the one followed through the
    // rest of the test.
    const std::string* first = &m["first"];
    for (int i = 0; i < 3000; ++i) m.try_emplace("key" + std::to_string(i), std::string(40, char('a' + i % 26)));
    EXPECT_EQ(first, &m.at("first"));

    OrderedMap<std::string, std::string> moved(std::move(m));
    // Reading the source after the move is intended: the map promises to be empty and usable then,
    // not merely valid.
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.begin(), m.end());
    EXPECT_EQ(first, &moved.at("first"));
    // The 3000 numbered keys plus "first".
    EXPECT_EQ(moved.size(), 3001u);
    EXPECT_EQ(std::prev(moved.end())->first, "key2999");

    m = std::move(moved);
    EXPECT_EQ(first, &m.at("first"));
    OrderedMap<std::string, std::string> copy = m;
    EXPECT_EQ(copy, m);
    // Copying, unlike moving, creates new entries, so the addresses must differ.
    EXPECT_NE(&copy.at("first"), first);

    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.contains("key1"));
    m["again"] = "x";  // a cleared map fills again
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>(m.begin(), m.end())),
              (std::vector<std::pair<std::string, std::string>>{{"again", "x"}}));
    const auto& constMap = copy;
    // Converts a mutable iterator to a const one and compares it with one from a const map; both
    // forms must work together.
    OrderedMap<std::string, std::string>::const_iterator it = copy.find("key5");
    EXPECT_EQ(it, constMap.find("key5"));
    EXPECT_EQ(constMap.find("nothing"), constMap.end());
}

TEST(OrderedMap, AValueThatFailsToConstructLeavesTheMapAsItWas) {
    struct Fussy {
        explicit Fussy(int v) : value(v) {
            if (v < 0) throw std::invalid_argument("negative");
        }
        int value;
    };
    OrderedMap<int, Fussy> m;
    m.try_emplace(1, 1);
    // The constructor throws halfway through the insertion. Key 2 must then be in neither the
    // order nor the index, or the size, the lookup or the walk below would disagree.
    EXPECT_THROW(m.try_emplace(2, -1), std::invalid_argument);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_FALSE(m.contains(2));
    m.try_emplace(3, 3);
    std::vector<int> keys;
    for (auto& [k, v] : m) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{1, 3}));
}

TEST(OrderedMap, SpliceBackMovesEntriesInPlaceUpToTheFirstRepeatedKey) {
    struct Case {
        std::vector<int> target;
        std::vector<int> other;
        std::vector<int> expected;
        std::optional<int> repeated;
    };
    // The fifth case, traced: 7 is new and moves over, 2 is already in the target and stops the
    // splice, and 8 and 1 are not moved. The result is 1, 2, 7 with 2 reported.
    const std::vector<Case> cases = {
        {{}, {}, {}, std::nullopt},
        {{}, {5, 3, 9}, {5, 3, 9}, std::nullopt},
        {{1, 2}, {}, {1, 2}, std::nullopt},
        {{1, 2}, {7, 4, 8}, {1, 2, 7, 4, 8}, std::nullopt},
        // The first repeat in the other map's order ends it, whatever the index order.
        {{1, 2}, {7, 2, 8, 1}, {1, 2, 7}, 2},
        {{1, 2}, {1, 7}, {1, 2}, 1},
    };
    for (const Case& c : cases) {
        OrderedMap<int, std::string> target, other;
        for (int k : c.target) {
            std::string value = "t";
            value += std::to_string(k);
            target.try_emplace(k, value);
        }
        std::vector<const std::string*> places;
        // Records where each value lives in the source map, in its order, to compare after the
        // splice.
        for (int k : c.other) places.push_back(&other.try_emplace(k, std::string(30, char('a' + k))).first->second);

        std::optional<int> repeated = target.splice_back(std::move(other));
        EXPECT_EQ(repeated, c.repeated);
        // The source ends up empty even when a repeated key stopped the splice, so entries that
        // were not moved are gone.
        EXPECT_TRUE(other.empty());
        std::vector<int> keys;
        for (auto& [k, v] : target) keys.push_back(k);
        EXPECT_EQ(keys, c.expected);
        // Fatal, because the loop below walks the expected keys. For {1, 2, 7} it starts at i = 2
        // and compares the address of 7 with places[0].
        ASSERT_EQ(target.size(), c.expected.size());
        // Moved values stay where they were made, and every key is found.
        for (size_t i = c.target.size(); i < c.expected.size(); ++i)
            EXPECT_EQ(&target.at(c.expected[i]), places[i - c.target.size()]);
        for (int k : c.expected) EXPECT_TRUE(target.contains(k));

        // The map goes on growing, erasing and splicing as any other.
        for (int k = 100; k < 400; ++k) target.try_emplace(k, "x");
        target.erase(c.expected.empty() ? 100 : c.expected.front());
        OrderedMap<int, std::string> more;
        more.try_emplace(1000, "y");
        EXPECT_FALSE(target.splice_back(std::move(more)));
        EXPECT_EQ(std::prev(target.end())->first, 1000);
        // Adding 300 keys, erasing one and splicing one in leaves a net gain of 300. When nothing
        // was expected, the erased key is 100, one of those just added.
        EXPECT_EQ(target.size(), c.expected.size() + 300);
        other.try_emplace(1, "again");  // the emptied map fills again
        EXPECT_EQ(other.size(), 1u);
    }
}
