#include <gtest/gtest.h>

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
    EXPECT_FALSE(m.try_emplace("b", 9).second);
    EXPECT_EQ(m.at("b"), 3);
    EXPECT_THROW(m.at("z"), std::out_of_range);
    auto copy = m;
    EXPECT_EQ(copy, m);
    copy["b"] = 0;
    EXPECT_EQ(m.at("b"), 3);
}
